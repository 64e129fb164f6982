/*
 * Tests PosixGameFinder against fake homes built inside a TempDir. Each case lays out files,
 * symbolic links and change times, runs a search and compares the games found, in order, with a
 * list of Expected entries. Finder hands the search the home folder, the data home under it and an
 * optional Wine prefix. Found makes each folder relative to the temporary folder's resolved path.
 * The cases show that copies with the main program come before copies with other names, that newer
 * changes come first among them, and that Limits bounds the search's depth and time.
 */
#include "platform/posix/PosixGameFinder.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <tuple>

namespace kindrel {
namespace {

// Has a defaulted == and an operator<<, so whole lists can be compared and a mismatch prints
// readably.
struct Expected {
  std::string folder; // relative to the fake home's parent, with a trailing '/'
  std::string program;
  bool installable;

  bool operator==(const Expected &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Expected &e) {
  // Only a copy that cannot be installed gets a suffix.
  return out << e.folder << " " << e.program << (e.installable ? "" : " (not installable)");
}

// The target is stored as given, so a relative target such as ".." resolves from the link's own
// folder.
void Link(const TempDir &dir, const std::string &target, const std::string &link) {
  std::filesystem::create_directory_symlink(target, dir.PathOf(link));
}

// Sets both access and change time to when, in whole seconds. A flags value of 0 follows links,
// and a failed ASSERT returns only from this helper.
void Touch(const TempDir &dir, const std::string &relative, time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.PathOf(relative).c_str(), times, 0), 0) << relative;
}

// Builds a libraryfolders text with one numbered entry per library holding its path. The label and
// apps block are the same fixed text in every entry.
std::string Vdf(const std::vector<std::string> &libraries) {
  std::string text = "\"libraryfolders\"\n{\n";
  for (size_t i = 0; i < libraries.size(); ++i)
    text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i] +
            "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"12120\"\t\t\"4700000000\"\n"
            "\t\t}\n\t}\n";
  return text + "}\n";
}

std::vector<Expected> Found(const TempDir &dir, const GameFinder::Result &result) {
  char real[PATH_MAX];
  // realpath resolves any links in the temporary folder's path, so the prefix matches the resolved
  // folders that the finder reports.
  const std::string root = std::string(::realpath(dir.Path().c_str(), real)) + "/";
  std::vector<Expected> found;
  for (const FoundGame &game : result.Games) {
    EXPECT_TRUE(game.Folder.starts_with(root)) << game.Folder;
    found.push_back({game.Folder.substr(root.size()), game.Program, game.Installable});
  }
  return found;
}

// What is found is tested here, not how fast: a loaded machine gets all the
// time it needs (the benchmark measures the time).
PosixGameFinder::Limits Unhurried() {
  // Only Time is raised; every other limit keeps its default.
  PosixGameFinder::Limits limits;
  limits.Time = std::chrono::seconds(60);
  return limits;
}

PosixGameFinder Finder(const TempDir &dir, const std::string &winePrefix,
                       PosixGameFinder::Limits limits = Unhurried()) {
  // An empty winePrefix is passed on as an empty path, so no prefix beyond the known places is
  // searched.
  return PosixGameFinder({dir.PathOf("home"), dir.PathOf("home/.local/share"),
                          winePrefix.empty() ? "" : dir.PathOf(winePrefix)},
                         limits);
}

// What a San Andreas mod looks for.
GameFinder::Result FindSanAndreas(PosixGameFinder finder) {
  // gta_sa.exe is the program to install into, while copies holding only gta-sa.exe are listed as
  // not installable.
  return finder.Find("gta_sa.exe", {"gta-sa.exe"});
}

// A fake home per layout that players keep the game in: what the finder
// finds there, in its order.
TEST(PosixGameFinderTest, FindsTheGameInEachPlacePlayersKeepIt) {
  // The trailing slash matches how Found reports folders, and several cases reuse this path.
  const std::string wineGame = "home/.wine/drive_c/Program Files/Rockstar Games/GTA San Andreas/";
  struct Case {
    const char *name;
    std::function<void(const TempDir &)> make;
    std::string winePrefix;
    std::vector<Expected> expected;
  } const cases[] = {
      {"the default Wine prefix",
       [&](const TempDir &d) { d.WriteFile(wineGame + "gta_sa.exe", "MZ"); },
       "",
       {{wineGame, "gta_sa.exe", true}}},
      {"$WINEPREFIX",
       [](const TempDir &d) { d.WriteFile("prefixes/sa/drive_c/Games/GTA SA/gta_sa.exe", "MZ"); },
       "prefixes/sa",
       {{"prefixes/sa/drive_c/Games/GTA SA/", "gta_sa.exe", true}}},
      {"a prefix outside the known places is not searched without $WINEPREFIX",
       [](const TempDir &d) { d.WriteFile("prefixes/sa/drive_c/Games/GTA SA/gta_sa.exe", "MZ"); },
       "",
       {}},
      {"two Steam libraries listed, one not listed; ~/.steam/steam links to the data home's",
       [](const TempDir &d) {
         // The list names the data home's library and mnt/library but not mnt/unlisted, so the
         // unlisted copy must not be found.
         d.WriteFile("home/.local/share/Steam/steamapps/libraryfolders.vdf",
                     Vdf({d.PathOf("home/.local/share/Steam"), d.PathOf("mnt/library")}));
         d.WriteFile("home/.local/share/Steam/steamapps/common/GTA San Andreas/gta_sa.exe", "MZ");
         d.WriteFile("mnt/library/steamapps/common/Grand Theft Auto San Andreas/gta_sa.exe",
                     "MZ");
         d.WriteFile("mnt/unlisted/steamapps/common/GTA San Andreas/gta_sa.exe", "MZ");
         d.MakeFolder("home/.steam");
         // ~/.steam/steam then reaches the same library a second time, yet that copy is expected
         // only once.
         Link(d, d.PathOf("home/.local/share/Steam"), "home/.steam/steam");
         for (const char *game : {"home/.local/share/Steam/steamapps/common/GTA San Andreas",
                                  "home/.local/share/Steam/steamapps/common/GTA San Andreas/"
                                  "gta_sa.exe"})
           Touch(d, game, 1000000000);
         // With a time of 2000000000 against 1000000000, the mnt/library copy is newer and comes
         // first.
         for (const char *game : {"mnt/library/steamapps/common/Grand Theft Auto San Andreas",
                                  "mnt/library/steamapps/common/Grand Theft Auto San Andreas/"
                                  "gta_sa.exe"})
           Touch(d, game, 2000000000);
       },
       "",
       {{"mnt/library/steamapps/common/Grand Theft Auto San Andreas/", "gta_sa.exe", true},
        {"home/.local/share/Steam/steamapps/common/GTA San Andreas/", "gta_sa.exe", true}}},
      {"a Lutris prefix under ~/Games",
       [](const TempDir &d) {
         d.WriteFile("home/Games/gta-san-andreas/drive_c/Program Files (x86)/Rockstar Games/"
                     "GTA San Andreas/gta_sa.exe",
                     "MZ");
       },
       "",
       {{"home/Games/gta-san-andreas/drive_c/Program Files (x86)/Rockstar Games/"
         "GTA San Andreas/",
         "gta_sa.exe", true}}},
      {"a Heroic install under ~/Games",
       [](const TempDir &d) { d.WriteFile("home/Games/Heroic/GTA San Andreas/gta_sa.exe", "MZ"); },
       "",
       {{"home/Games/Heroic/GTA San Andreas/", "gta_sa.exe", true}}},
      {"a Bottles bottle",
       [](const TempDir &d) {
         d.WriteFile("home/.local/share/bottles/bottles/Games/drive_c/Program Files/Rockstar "
                     "Games/GTA San Andreas/gta_sa.exe",
                     "MZ");
       },
       "",
       {{"home/.local/share/bottles/bottles/Games/drive_c/Program Files/Rockstar Games/"
         "GTA San Andreas/",
         "gta_sa.exe", true}}},
      {"a PlayOnLinux prefix",
       [](const TempDir &d) {
         d.WriteFile("home/.PlayOnLinux/wineprefix/GTASA/drive_c/Program Files/Rockstar Games/"
                     "GTA San Andreas/gta_sa.exe",
                     "MZ");
       },
       "",
       {{"home/.PlayOnLinux/wineprefix/GTASA/drive_c/Program Files/Rockstar Games/"
         "GTA San Andreas/",
         "gta_sa.exe", true}}},
      {"the program in other letter case",
       [](const TempDir &d) { d.WriteFile("home/.wine/drive_c/GAMES/GTA SA/GTA_SA.EXE", "MZ"); },
       "",
       {{"home/.wine/drive_c/GAMES/GTA SA/", "GTA_SA.EXE", true}}},
      {"a Steam copy with gta-sa.exe is listed, never installable",
       [](const TempDir &d) {
         // Here ~/.steam/steam is a plain folder, not a link.
         d.WriteFile("home/.steam/steam/steamapps/common/Grand Theft Auto San Andreas/gta-sa.exe",
                     "MZ");
       },
       "",
       {{"home/.steam/steam/steamapps/common/Grand Theft Auto San Andreas/", "gta-sa.exe",
         false}}},
      {"installable copies come before others, whatever their times",
       [&](const TempDir &d) {
         d.WriteFile("home/.steam/steam/steamapps/common/SA/gta-sa.exe", "MZ");
         d.WriteFile(wineGame + "gta_sa.exe", "MZ");
         // The Steam folder is newer, but as a non-installable copy it still comes second.
         Touch(d, "home/.steam/steam/steamapps/common/SA", 2000000000);
         Touch(d, wineGame, 1000000000);
         Touch(d, wineGame + "gta_sa.exe", 1000000000);
       },
       "",
       {{wineGame, "gta_sa.exe", true},
        {"home/.steam/steam/steamapps/common/SA/", "gta-sa.exe", false}}},
      {"the most recently changed program goes first",
       [&](const TempDir &d) {
         d.WriteFile(wineGame + "gta_sa.exe", "MZ");
         d.WriteFile("home/Games/Heroic/SA/gta_sa.exe", "MZ");
         Touch(d, wineGame, 1000000000);
         Touch(d, "home/Games/Heroic/SA", 1000000000);
         // Both folders share one time, so the programs' times decide: 1000000002 for the Wine
         // copy beats 1000000001.
         Touch(d, "home/Games/Heroic/SA/gta_sa.exe", 1000000001);
         Touch(d, wineGame + "gta_sa.exe", 1000000002);
       },
       "",
       {{wineGame, "gta_sa.exe", true}, {"home/Games/Heroic/SA/", "gta_sa.exe", true}}},
      {"a prefix without the game, a folder named gta_sa.exe, a copy outside the places",
       [](const TempDir &d) {
         d.WriteFile("home/.wine/drive_c/Program Files/Notepad++/notepad++.exe", "MZ");
         // A folder carrying the program's name is not a program, and ~/Downloads lies outside the
         // searched places.
         d.MakeFolder("home/.wine/drive_c/Games/Fake/gta_sa.exe");
         d.WriteFile("home/Downloads/GTA San Andreas/gta_sa.exe", "MZ");
       },
       "",
       {}},
      {"symbolic-link loops end, and a linked copy is listed once",
       [](const TempDir &d) {
         d.WriteFile("home/Games/real/GTA San Andreas/gta_sa.exe", "MZ");
         // up and games each lead back into folders already searched, and sa-link is a second path
         // to the game folder, which is still listed once under its real path.
         Link(d, "..", "home/Games/real/up");
         Link(d, d.PathOf("home/Games"), "home/Games/real/games");
         Link(d, d.PathOf("home/Games/real/GTA San Andreas"), "home/Games/sa-link");
         d.MakeFolder("home/.wine/drive_c");
         // Points back at home from inside the default prefix, forming one more loop.
         Link(d, d.PathOf("home"), "home/.wine/drive_c/users-home");
       },
       "",
       {{"home/Games/real/GTA San Andreas/", "gta_sa.exe", true}}},
      {"a Wine prefix's link to the root folder is not followed",
       [&](const TempDir &d) {
         d.WriteFile(wineGame + "gta_sa.exe", "MZ");
         d.MakeFolder("home/Games/lutris-prefix/dosdevices");
         // A z: link to / would open the whole machine to the search.
         Link(d, "/", "home/Games/lutris-prefix/dosdevices/z:");
       },
       "",
       {{wineGame, "gta_sa.exe", true}}},
      {"10,000 unrelated files beside a copy",
       [](const TempDir &d) {
         // 100 folders of 100 empty files each, with the copy in the last folder.
         for (int folder = 0; folder < 100; ++folder)
           for (int file = 0; file < 100; ++file)
             d.WriteFile("home/Games/Junk/" + std::to_string(folder) + "/" +
                             std::to_string(file) + ".txt",
                         "");
         d.WriteFile("home/Games/Junk/99/SA/gta_sa.exe", "MZ");
       },
       "",
       {{"home/Games/Junk/99/SA/", "gta_sa.exe", true}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case, so no case sees another's files.
    TempDir dir;
    dir.MakeFolder("home");
    c.make(dir);
    const GameFinder::Result result = FindSanAndreas(Finder(dir, c.winePrefix));
    // Every case must finish within the limits without being cut short.
    EXPECT_TRUE(result.Complete);
    EXPECT_EQ(Found(dir, result), c.expected);
  }
}

TEST(PosixGameFinderTest, TheSearchIsBoundedInDepthAndTime) {
  TempDir dir;
  dir.WriteFile("home/Games/1/2/3/gta_sa.exe", "MZ");
  dir.WriteFile("home/Games/a/b/c/d/gta_sa.exe", "MZ");
  PosixGameFinder::Limits limits = Unhurried();
  // Counting from ~/Games, 1/2/3 is at depth 3 and a/b/c/d is at depth 4.
  limits.GamesDepth = 3;
  EXPECT_EQ(Found(dir, FindSanAndreas(Finder(dir, "", limits))),
            (std::vector<Expected>{{"home/Games/1/2/3/", "gta_sa.exe", true}}))
      << "a folder three levels below ~/Games is listed, one four levels below is not";

  // A negative time budget has already run out, so the search reports that it is incomplete and
  // returns no games.
  limits.Time = std::chrono::milliseconds(-1);
  const GameFinder::Result late = FindSanAndreas(Finder(dir, "", limits));
  EXPECT_FALSE(late.Complete);
  EXPECT_TRUE(late.Games.empty());
}

// Each game's mods look for that game's program only: the other games'
// folders beside it are neither listed nor proposed.
TEST(PosixGameFinderTest, LooksForTheProgramItIsGiven) {
  TempDir dir;
  dir.WriteFile("home/Games/VC/gta-vc.exe", "MZ");
  dir.WriteFile("home/Games/VC upper/GTA-VC.EXE", "MZ");
  dir.WriteFile("home/Games/SA/gta_sa.exe", "MZ");
  dir.WriteFile("home/Games/IV/GTAIV.exe", "MZ");
  dir.WriteFile("home/Games/Steam SA/gta-sa.exe", "MZ");
  const struct Case {
    std::string program;
    std::vector<std::string> others;
    std::vector<Expected> expected;
  } cases[] = {
      {"gta-vc.exe",
       {},
       {{"home/Games/VC upper/", "GTA-VC.EXE", true}, {"home/Games/VC/", "gta-vc.exe", true}}},
      {"GTAIV.exe", {}, {{"home/Games/IV/", "GTAIV.exe", true}}},
      {"gta_sa.exe",
       {"gta-sa.exe"},
       {{"home/Games/SA/", "gta_sa.exe", true}, {"home/Games/Steam SA/", "gta-sa.exe", false}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.program);
    // Only SA's case passes gta-sa.exe as another name, so Steam SA shows up only there.
    std::vector<Expected> found = Found(dir, Finder(dir, "").Find(c.program, c.others));
    // Folders changed in the same second come in no fixed order.
    std::sort(found.begin(), found.end(), [](const Expected &a, const Expected &b) {
      // Puts installable entries first, then sorts folders in ascending order. "VC upper/" comes
      // before "VC/" because a space sorts before '/'.
      return std::tie(b.installable, a.folder) < std::tie(a.installable, b.folder);
    });
    EXPECT_EQ(found, c.expected);
  }
}

} // namespace
} // namespace kindrel
