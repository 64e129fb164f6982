/*
 * End-to-end tests of how a packed installer finds game folders, run by the real programs inside a
 * fake home under a temporary folder. SetUp packs one San Andreas mod into auto.run, and each test
 * lays out game folders at Wine, Heroic or Steam library paths before running the installer. With
 * --find-games, the installer must list each folder it found and exit 1 when none can take the
 * mod. With --game-dir auto, it must take the only usable folder, refuse to guess among several,
 * prefer the AutoPath stored in the registry file, and skip that path once it no longer holds the
 * game.
 */
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "platform/posix/PosixRegistry.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace kindrel {
namespace {

// Folders inside the temporary folder where a game is placed. The Steam one is found only through
// the libraryfolders.vdf that a test writes under the fake home.
const std::string WineGame = "home/.wine/drive_c/Program Files/Rockstar Games/GTA San Andreas";
const std::string HeroicGame = "home/Games/Heroic/GTA San Andreas";
const std::string SteamGame = "library/steamapps/common/Grand Theft Auto San Andreas";

// The real program in a fake home: finds the game there and installs into
// the folder it would propose.
class FindGames : public testing::Test {
protected:
  // Packed once for every test. The manifest's id_game 2 makes the installer look for San
  // Andreas's gta_sa.exe.
  void SetUp() override {
    dir.MakeFolder("home");
    dir.WriteFile("mod/files/oceanic.dff", "model bytes\r\n");
    dir.WriteFile("mod/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                "default_path": "Rockstar Games\\GTA San Andreas", "publish": 1,
                "title": "Auto mod"}],
      "steps": [{"id": "N1", "files": [
          {"path": "models\\oceanic.dff", "source": "files/oceanic.dff"}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
         dir.PathOf("auto.run")},
        0);
  }

  // The folder is made by the pack program's sample-game and then marked, so it holds the program
  // that the finder accepts; the last test of passing over a folder removes gta_sa.exe from it.
  void MakeGame(const std::string &folder) {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf(folder)}, 0);
    MarkGameFolder(dir.PathOf(folder));
  }

  // The folder as the finder names it: links resolved, a trailing '/'.
  std::string Real(const std::string &folder) const {
    // The folder must exist when this is called, because the finder's output is compared against
    // this resolved form.
    char real[PATH_MAX];
    return std::string(::realpath(dir.PathOf(folder).c_str(), real)) + "/";
  }

  bool Installed(const std::string &folder) const {
    return dir.Exists(folder + "/models/oceanic.dff");
  }

  // Each child gets a fake home, a data folder and a registry file inside the temporary folder,
  // with WINEPREFIX empty, so it can only find folders that the test itself created.
  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(argv, {{"KINDREL_REGISTRY", dir.PathOf("registry")},
                                                  {"HOME", dir.PathOf("home")},
                                                  {"XDG_DATA_HOME", dir.PathOf("home/.local/share")},
                                                  {"WINEPREFIX", ""},
                                                  {"LANG", "C"}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  TempDir dir;
};

TEST_F(FindGames, ListsEachFoundFolderAndNotesASteamCopy) {
  // Exit code 1 with empty output means no usable folder. Code 0 is expected only once a folder
  // that can take the mod exists.
  EXPECT_EQ(Run({dir.PathOf("auto.run"), "--find-games"}, 1).out, "")
      << "an empty home: nothing found";

  // A bare "MZ" file named gta-sa.exe, reached through the library path in the vdf, is enough for
  // the Steam copy to be listed with its note.
  dir.WriteFile(SteamGame + "/gta-sa.exe", "MZ");
  dir.WriteFile("home/.local/share/Steam/steamapps/libraryfolders.vdf",
                "\"libraryfolders\" { \"1\" { \"path\" \"" + dir.PathOf("library") + "\" } }");
  const std::string steamLine =
      Real(SteamGame) + "\tholds gta-sa.exe (the Steam edition): mods for this installer need "
                        "the 1.0 program gta_sa.exe\n";
  EXPECT_EQ(Run({dir.PathOf("auto.run"), "--find-games"}, 1).out, steamLine)
      << "a Steam copy alone holds no program to install into";

  MakeGame(WineGame);
  const ChildProcess found = Run({dir.PathOf("auto.run"), "--find-games"}, 0);
  // The usable Wine folder is listed first, on a line of its own, before the Steam copy's noted
  // line.
  EXPECT_EQ(found.out, Real(WineGame) + "\n" + steamLine);
  EXPECT_EQ(found.err, "");
  EXPECT_FALSE(Installed(WineGame)) << "listing changes nothing";
}

TEST_F(FindGames, GameDirAutoTakesTheOnlyFolderFound) {
  dir.WriteFile(SteamGame + "/gta-sa.exe", "MZ");
  MakeGame(WineGame);
  // The Steam copy from the line above is not counted, so the Wine folder is the only candidate
  // and is taken.
  const ChildProcess run = Run({dir.PathOf("auto.run"), "--unattended", "--game-dir", "auto"}, 0);
  EXPECT_NE(run.err.find("game folder: " + Real(WineGame)), std::string::npos) << run.err;
  EXPECT_TRUE(Installed(WineGame));
}

TEST_F(FindGames, GameDirAutoRefusesToGuessAmongSeveral) {
  MakeGame(WineGame);
  MakeGame(HeroicGame);
  const ChildProcess refused =
      Run({dir.PathOf("auto.run"), "--unattended", "--game-dir", "auto"}, 2);
  // With two candidates, each one is named on its own line in the refusal, nothing is installed,
  // and a plan prints nothing.
  for (const std::string &folder : {WineGame, HeroicGame})
    EXPECT_NE(refused.err.find(Real(folder) + "\n"), std::string::npos) << refused.err;
  EXPECT_FALSE(Installed(WineGame));
  EXPECT_FALSE(Installed(HeroicGame));
  EXPECT_EQ(Run({dir.PathOf("auto.run"), "--plan", "--game-dir", "auto"}, 2).out, "");

  // The window stored the folder it installed into last: that one is taken.
  {
    // The braces close the registry before the next run reads the same store.
    PosixRegistry registry(dir.PathOf("registry"));
    // Stored with a trailing '/', the form that the finder itself uses for a folder.
    registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas", "AutoPath",
                         dir.PathOf(HeroicGame) + "/");
  }
  Run({dir.PathOf("auto.run"), "--unattended", "--game-dir", "auto"}, 0);
  EXPECT_TRUE(Installed(HeroicGame));
  EXPECT_FALSE(Installed(WineGame));
}

TEST_F(FindGames, GameDirAutoPassesOverAFolderLastUsedThatLostTheGame) {
  MakeGame(WineGame);
  // This folder never held the game, so the AutoPath pointing at it must lose to the Wine folder
  // that does.
  dir.WriteFile("old/readme.txt", "the game was here");
  {
    PosixRegistry registry(dir.PathOf("registry"));
    registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas", "AutoPath",
                         dir.PathOf("old") + "/");
  }
  Run({dir.PathOf("auto.run"), "--unattended", "--game-dir", "auto"}, 0);
  EXPECT_TRUE(Installed(WineGame));
  EXPECT_FALSE(Installed("old"));

  // Without gta_sa.exe, neither the stored folder nor the Wine folder qualifies, so the run exits
  // 2.
  std::filesystem::remove(dir.PathOf(WineGame + "/gta_sa.exe"));
  const ChildProcess none = Run({dir.PathOf("auto.run"), "--unattended", "--game-dir", "auto"}, 2);
  EXPECT_NE(none.err.find("no folder holding gta_sa.exe was found"), std::string::npos)
      << none.err;
}

// A Vice City mod's installer looks for Vice City's program: a San Andreas
// folder beside it is neither listed nor taken.
TEST_F(FindGames, AViceCityModFindsAndTakesOnlyAViceCityFolder) {
  const std::string viceCity = "home/Games/Heroic/GTA Vice City";
  // id_game 1 makes the repacked vc.run look for gta-vc.exe, while auto.run from SetUp still looks
  // for San Andreas.
  dir.WriteFile("mod/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 2, "id_game": 1,
                "default_path": "", "publish": 1, "title": "Vice City mod"}],
      "steps": [{"id": "N1", "files": [
          {"path": "models\\oceanic.dff", "source": "files/oceanic.dff"}]}]})");
  Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o", dir.PathOf("vc.run")},
      0);
  MakeGame(WineGame);
  const ChildProcess none = Run({dir.PathOf("vc.run"), "--unattended", "--game-dir", "auto"}, 2);
  EXPECT_NE(none.err.find("no folder holding gta-vc.exe was found"), std::string::npos) << none.err;
  EXPECT_EQ(Run({dir.PathOf("vc.run"), "--find-games"}, 1).out, "");

  // --game vc makes sample-game lay out a Vice City folder rather than the San Andreas default.
  Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf(viceCity), "--game", "vc"}, 0);
  EXPECT_EQ(Run({dir.PathOf("vc.run"), "--find-games"}, 0).out, Real(viceCity) + "\n");
  EXPECT_EQ(Run({dir.PathOf("auto.run"), "--find-games"}, 0).out, Real(WineGame) + "\n")
      << "a San Andreas mod lists the San Andreas folder only";
  const ChildProcess run = Run({dir.PathOf("vc.run"), "--unattended", "--game-dir", "auto"}, 0);
  EXPECT_NE(run.err.find("game folder: " + Real(viceCity)), std::string::npos) << run.err;
  EXPECT_TRUE(Installed(viceCity));
  EXPECT_FALSE(Installed(WineGame));
}

} // namespace
} // namespace kindrel
