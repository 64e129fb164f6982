/*
 * Drives the installer and uninstaller end to end as separate processes. The fixture makes a
 * sample game with the pack tool, writes a mod that copies three files and deletes one, and packs
 * it into e2e.run. Each test runs that program, or a copied, cut or rewritten variant of it, and
 * compares snapshots of the game folder before and after. Every child uses one registry file in
 * the test's temporary folder, so an install and its later removal share it. Other tests cover
 * relative and moved folders, damaged packages, localized error boxes, manual mode, argument
 * errors, the per-folder lock and the shipped binary.
 */
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "engine/LittleEndian.h"
#include "engine/PackageWriter.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Packs an installer with the real tool and runs it as a user would.
class UnattendedRun : public testing::Test {
protected:
  // The manifest names game paths with backslashes and sources relative to the manifest.
  // oceanic.dff is used twice, the second time into skins\e2e, a folder the install has to create.
  // Step N2 lists data\carmods.dat, which the install deletes.
  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, 0);
    MarkGameFolder(dir.PathOf("game"));
    dir.WriteFile("mod/files/oceanic.dff", "model bytes\r\n");
    dir.WriteFile("mod/files/carcols.dat", "col\r\n0,0,0\r\nend\r\n");
    dir.WriteFile("mod/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                "default_path": "", "publish": 1, "title": "E2E mod"}],
      "steps": [
        {"id": "N1", "files": [
          {"path": "models\\oceanic.dff", "source": "files/oceanic.dff"},
          {"path": "data\\carcols.dat", "source": "files/carcols.dat"},
          {"path": "skins\\e2e\\oceanic.png", "source": "files/oceanic.dff"}]},
        {"id": "N2", "paths": ["data\\carmods.dat"]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
         dir.PathOf("e2e.run")},
        0);
  }

  // Only LANG is set here. The test that needs other languages starts its children itself.
  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(
        argv, {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  // The folder parameter lets the same filter apply to the copied and moved game folders.
  Files GameFiles(const std::string &folder = "game") const {
    Files files = dir.Snapshot(folder);
    std::erase_if(files, [](const auto &entry) { return entry.first.starts_with("Fennwick/"); });
    return files;
  }

  // The uninstaller is named after the installer file and sits in Fennwick/ inside the game
  // folder.
  std::string Uninstaller() const { return dir.PathOf("game/Fennwick/Uninstall e2e.run"); }

  TempDir dir;
};

TEST_F(UnattendedRun, InstallThenUninstallGivesTheGameFolderBack) {
  const Files before = GameFiles();
  // The folder list is compared at the end as well, so leftover folders such as Fennwick/ or
  // skins/e2e are caught.
  const auto folders = dir.Folders("game");
  const auto installed =
      Run({dir.PathOf("e2e.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  EXPECT_EQ(installed.out, "Installation successfully completed! Enjoy the game!\n");
  EXPECT_EQ(installed.err, "");

  Files expected = before;
  expected["models/oceanic.dff"] = "model bytes\r\n";
  expected["data/carcols.dat"] = "col\r\n0,0,0\r\nend\r\n";
  expected["skins/e2e/oceanic.png"] = "model bytes\r\n";
  // N2 removes carmods.dat, so the expected state lacks it. The copies overwrite carcols.dat and
  // add two new files.
  expected.erase("data/carmods.dat");
  EXPECT_EQ(GameFiles(), expected);
  // Inspecting the uninstaller as JSON lists the folders the install made. skins\e2e, escaped for
  // JSON, must come first, and the comma shows another entry follows it.
  const auto shown = Run({KINDREL_PACK_PROGRAM, "inspect", "--json", Uninstaller()}, 0);
  EXPECT_NE(shown.out.find(R"("folders": [)"
                           "\n"
                           R"(        "skins\\e2e",)"),
            std::string::npos)
      << "the folders it made, innermost first\n"
      << shown.out;

  struct stat info {};
  ASSERT_EQ(::stat(Uninstaller().c_str(), &info), 0);
  // Only the owner's execute bit is checked.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the user starts the uninstaller";

  const auto removed = Run({Uninstaller(), "--unattended"}, 0);
  EXPECT_EQ(removed.out, "Removal successfully completed! Enjoy the game!\n");
  EXPECT_EQ(GameFiles(), before);
  EXPECT_EQ(dir.Folders("game"), folders) << "it deletes itself and its folder";
  EXPECT_TRUE(dir.Exists("e2e.run")) << "the installer keeps its file";
}

// A game folder given relative to where the installer is started: the
// uninstaller still finds it when started from anywhere else.
TEST_F(UnattendedRun, ARelativeGameFolderIsRememberedWhole) {
  const Files before = GameFiles();
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  Run({dir.PathOf("e2e.run"), "--unattended", "--game-dir", "game"}, 0);
  // Starting the uninstaller from "/" means a game path stored relative to the install's working
  // folder could not resolve. The working folder is restored even if a run fails, since EXPECT
  // failures do not leave the test.
  std::filesystem::current_path("/");
  Run({Uninstaller(), "--unattended"}, 0);
  std::filesystem::current_path(previous);
  EXPECT_EQ(GameFiles(), before);
  EXPECT_FALSE(dir.Exists("game/Fennwick"));
}

// Copied, moved or reached through a link, a game folder's uninstaller
// removes its mod from the folder it sits in, and from no other.
TEST_F(UnattendedRun, AnUninstallerRemovesItsModFromTheFolderItSitsIn) {
  namespace fs = std::filesystem;
  const Files before = GameFiles();
  Run({dir.PathOf("e2e.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  const Files modded = GameFiles();
  // The copy brings the installed mod and its uninstaller along. astray.run is an uninstaller
  // outside any game folder, and link names the copy through a symlink.
  fs::copy(dir.PathOf("game"), dir.PathOf("copy"), fs::copy_options::recursive);
  fs::copy_file(Uninstaller(), dir.PathOf("astray.run"));
  fs::create_directory_symlink(dir.PathOf("copy"), dir.PathOf("link"));

  const std::string copied = dir.PathOf("copy/Fennwick/Uninstall e2e.run");
  // The original uninstaller pointed at the copy is refused with exit 2. The message names the
  // folder it sits in, with a trailing slash, and the folder it was asked to use.
  const auto elsewhere = Run({Uninstaller(), "--unattended", "--game-dir", dir.PathOf("copy")}, 2);
  EXPECT_EQ(elsewhere.err, "kindrel: this uninstaller removes its mod from the game folder it "
                           "sits in, " +
                               dir.PathOf("game") + "/, not from " + dir.PathOf("copy") + "\n");
  const auto astray =
      Run({dir.PathOf("astray.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 2);
  EXPECT_NE(astray.err.find("sits in no such folder"), std::string::npos) << astray.err;
  // --plan refuses the same way but reports on standard output.
  const auto planned = Run({Uninstaller(), "--plan", "--game-dir", dir.PathOf("copy")}, 2);
  EXPECT_NE(planned.out.find("not from " + dir.PathOf("copy")), std::string::npos) << planned.out;
  // None of the refused runs changed either folder.
  EXPECT_EQ(GameFiles(), modded);
  EXPECT_EQ(GameFiles("copy"), modded);

  // The same folder named through a link and with a trailing separator.
  Run({copied, "--unattended", "--game-dir", dir.PathOf("link") + "/"}, 0);
  // The copy's own uninstaller accepts its folder when named through the link with a trailing
  // separator, and it leaves the original's mod alone.
  EXPECT_EQ(GameFiles("copy"), before);
  EXPECT_EQ(GameFiles(), modded) << "the original keeps its mod";

  // After a rename, the uninstaller run without --game-dir takes the folder it now sits in and
  // removes Fennwick/ as well.
  fs::rename(dir.PathOf("game"), dir.PathOf("moved"));
  Run({dir.PathOf("moved/Fennwick/Uninstall e2e.run"), "--unattended"}, 0);
  EXPECT_EQ(GameFiles("moved"), before);
  EXPECT_FALSE(dir.Exists("moved/Fennwick"));
}

// An installer that carries its digest is refused before any change (see
// DamagedInstallerTest); one without, as other tools write them, meets its
// damage only as the steps run.
TEST_F(UnattendedRun, ADamagedInstallerIsRolledBack) {
  const Files before = GameFiles();
  // The digest is the first info record that pack writes: take it out.
  std::string packed = dir.ReadFile("e2e.run");
  // The last four bytes are a little-endian offset of the package within the file.
  const size_t package =
      LittleEndian::ReadU32(reinterpret_cast<const uint8_t *>(packed.data()) + packed.size() - 4);
  // The package must open with a four-byte record count of 2 and a first record starting with V.
  // Checking this keeps the splice below from cutting the wrong bytes.
  ASSERT_EQ(packed.substr(package, 5), std::string("\x02\x00\x00\x00V", 5));
  // The count and the 21 bytes after it give way to a count of one, taking out the digest record.
  // The splice starts at the package offset, so the trailer still points at the right place.
  packed.replace(package, 4 + 21, std::string("\x01\x00\x00\x00", 4));
  // Cut the installer inside the data of its second file, keeping a trailer
  // that still points at the package.
  const std::string whole = packed;
  // find locates carcols.dat's data inside the package, and +4 keeps only "col\r" of it. The old
  // trailer is then appended so the package can still be found.
  const size_t cut = whole.find("col\r\n0,0,0") + 4;
  dir.WriteFile("cut/e2e.run", whole.substr(0, cut) + whole.substr(whole.size() - 4));
  ::chmod(dir.PathOf("cut/e2e.run").c_str(), 0755);

  // A failure met while the steps run exits 1, unlike the exit 2 refusals elsewhere in this file.
  const auto run =
      Run({dir.PathOf("cut/e2e.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 1);
  // What went wrong, and the outcome, go where errors go.
  EXPECT_EQ(run.err, "Error!: Copying cannot be completed! The file ends too early: " +
                         dir.PathOf("cut/e2e.run") +
                         ". Error code - 38 The previous actions will be rolled back\n"
                         "Installation failed!\n");
  EXPECT_EQ(run.out, "");
  // Whatever was copied before the cut was met has been rolled back.
  EXPECT_EQ(GameFiles(), before);
  EXPECT_FALSE(dir.Exists("game/Fennwick")) << "the used-up uninstaller and its folder are gone";
}

TEST_F(UnattendedRun, AFailingInstallsBoxNamesTheFileAndTheReasonInThePlayersLanguage) {
  // A folder where the mod's file goes: the copy cannot open it.
  std::filesystem::remove(dir.PathOf("game/data/carcols.dat"));
  dir.MakeFolder("game/data/carcols.dat");
  const Files before = GameFiles();
  const std::string file = dir.PathOf("game/data/carcols.dat");
  const struct {
    const char *lang;
    std::string box;
  } cases[] = {
      {"C", "Error!: Copying cannot be completed! Access is denied: " + file +
                ". Error code - 5 The previous actions will be rolled back"},
      {"ru_RU.UTF-8", "Ошибка!: Не удается завершить операцию копирования! Отказано в доступе: " +
                          file + ". Код ошибки - 5 Будет произведен откат предыдущих действий."},
      {"de_DE.UTF-8", "Irrung: Kopieren kann nicht abgeschlossen werden! Zugriff verweigert: " +
                          file + ". Fehlercode- 5 Die vorangegangen Aktionen werden zuruckgesetzt"},
  };
  for (const auto &c : cases) {
    // Started directly rather than through Run, because Run fixes LANG at C. No LC_ALL is set, so
    // LANG chooses the language.
    const ChildProcess run =
        ChildProcess::Run({dir.PathOf("e2e.run"), "--unattended", "--game-dir", dir.PathOf("game")},
                          {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", c.lang}});
    EXPECT_EQ(run.exitCode, 1) << c.lang;
    EXPECT_NE(run.err.find(c.box + "\n"), std::string::npos) << c.lang << "\n" << run.err;
    // Each failed run must leave the game as it found it, so every case starts from the same
    // state.
    EXPECT_EQ(GameFiles(), before) << c.lang;
  }
}

TEST_F(UnattendedRun, ManualModeUnpacksBesideTheGameAndTouchesNothing) {
  const Files before = GameFiles();
  // A manual run needs its target folder to exist and exits 2 without it. Once out exists, the
  // empty folder is accepted even though it holds no game, unlike the unattended refusal of
  // not-a-game below.
  Run({dir.PathOf("e2e.run"), "--unattended", "--manual", "--game-dir", dir.PathOf("out")}, 2);
  dir.MakeFolder("out");
  Run({dir.PathOf("e2e.run"), "--unattended", "--manual", "--game-dir", dir.PathOf("out")}, 0);
  // The output goes into out/e2e, named after e2e.run, with the mod's files under "Copy into the
  // folder" at their game paths.
  EXPECT_EQ(dir.ReadFile("out/e2e/Copy into the folder/models/oceanic.dff"), "model bytes\r\n");
  // The readme tells what the player does by hand, deletions included.
  const std::string readme = dir.ReadFile("out/e2e/readme.txt");
  // The step number is left out of the search, so the section's place among the steps does not
  // matter. The file list is then looked for only after that heading.
  const size_t deleting = readme.find(") Deleting files\r\n");
  ASSERT_NE(deleting, std::string::npos) << readme;
  EXPECT_NE(
      readme.find("Remove the following files from the game folder:\r\n  data\\carmods.dat\r\n",
                  deleting),
      std::string::npos)
      << readme;
  EXPECT_TRUE(dir.Exists("out/e2e/Fennwick.url"));
  EXPECT_EQ(GameFiles(), before);
}

TEST_F(UnattendedRun, RefusesWhatCannotBeInstalled) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  dir.MakeFolder("not-a-game");
  // Each case pairs arguments with a piece of text that must appear on standard error. Every case
  // exits 2.
  const Case cases[] = {
      {{"--unattended", "--game-dir", dir.PathOf("not-a-game")},
       "The selected folder does not contain GTA San Andreas!\n"},
      {{"--unattended"}, "kindrel: no game folder given (--game-dir DIR)\n"},
      {{"--unattended", "--game-dir", dir.PathOf("missing")}, ": no such folder\n"},
      {{"--bogus"}, "kindrel: unknown option '--bogus'\nTry '"},
      {{"--unattended", "--json"}, "(--json goes with --plan)"},
      {{"--unattended", "--plan"}, "kindrel: give --unattended or --plan"},
  };
  const Files before = GameFiles();
  for (const Case &c : cases) {
    std::vector<std::string> argv = {dir.PathOf("e2e.run")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto run = Run(argv, 2);
    const std::string output = run.out + run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << output;
    // Besides the message, no "kindrel:" text may reach standard output, and standard error may
    // not open with ": ", the form an empty caption would take.
    EXPECT_EQ(run.out.find("kindrel:"), std::string::npos) << "errors go to standard error";
    EXPECT_FALSE(run.err.starts_with(": ")) << "a box without a caption is its text alone";
  }
  // None of the refused runs changed the game or wrote an uninstaller.
  EXPECT_EQ(GameFiles(), before);
  EXPECT_FALSE(dir.Exists("game/Fennwick/Uninstall e2e.run"));
}

TEST_F(UnattendedRun, OneRunAtATimePerGameFolder) {
  // The second mod copies its own manifest.json to data\other.txt.
  dir.WriteFile("other/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 2, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Other mod"}],
      "steps": [{"id": "N1", "files": [{"path": "data\\other.txt", "source": "manifest.json"}]}]})");
  Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("other/manifest.json"), "-o",
       dir.PathOf("other.run")},
      0);
  const Files before = GameFiles();
  const auto folders = dir.Folders("game");
  const std::vector<std::string> first = {dir.PathOf("e2e.run"), "--unattended", "--game-dir",
                                          dir.PathOf("game")};
  const std::vector<std::string> second = {dir.PathOf("other.run"), "--unattended", "--game-dir",
                                           dir.PathOf("game")};
  const std::map<std::string, std::string> env = {
      {"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}};

  // The test runs twice, removing the two mods in each order. Every pass must put the game back,
  // because the next pass installs onto it again.
  for (const bool firstRemovedFirst : {true, false}) {
    // The first install stops in the middle of its steps; the second meets
    // its lock and changes nothing.
    auto env1 = env;
    // Only the first child gets KINDREL_STOP_AT_PROGRESS. WaitStopped returns once it has halted
    // partway, while it still holds the folder's lock.
    env1["KINDREL_STOP_AT_PROGRESS"] = "100";
    ChildProcess running = ChildProcess::Start(first, env1);
    ASSERT_TRUE(running.WaitStopped());
    // The second run is refused with exit 2 and this exact text, and writes none of its mod.
    const auto refused = Run(second, 2);
    EXPECT_EQ(refused.err, "Another installation is running in this folder.\n") << refused.out;
    EXPECT_FALSE(dir.Exists("game/data/other.txt"));
    EXPECT_FALSE(dir.Exists("game/Fennwick/Uninstall other.run"));
    // Resumed, the first install finishes normally.
    running.Continue();
    running.Wait();
    EXPECT_EQ(running.exitCode, 0) << running.err;

    // Afterwards the second runs, and both come off in either order.
    Run(second, 0);
    const std::string a = dir.PathOf("game/Fennwick/Uninstall e2e.run");
    const std::string b = dir.PathOf("game/Fennwick/Uninstall other.run");
    Run({firstRemovedFirst ? a : b, "--unattended"}, 0);
    Run({firstRemovedFirst ? b : a, "--unattended"}, 0);
    EXPECT_EQ(GameFiles(), before);
    // Matching folder lists show the lock left no file or folder behind.
    EXPECT_EQ(dir.Folders("game"), folders) << "no lock file or folder is left";
  }
}

TEST_F(UnattendedRun, ADamagedInstallerIsRefusedBeforeAnythingIsWritten) {
  const std::string whole = dir.ReadFile("e2e.run");
  // A trailer that points into the program, as a cut download can leave.
  std::string inside = whole;
  // The trailer's offset is overwritten with one that points into the program image rather than at
  // a package.
  inside.replace(inside.size() - 4, 4, std::string("\x00\x10\x00\x00", 4));
  dir.WriteFile("inside/e2e.run", inside);
  // A package without its mod description: the pack tool refuses to write
  // one, another tool may not.
  dir.WriteFile("nov1/manifest.json", R"({"info": [], "steps": []})");
  // The pack tool refuses an empty info list with exit 1 and writes no file.
  const auto refused = Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("nov1/manifest.json"), "-o",
                            dir.PathOf("nov1/e2e.run")},
                           1);
  EXPECT_NE(refused.err.find("no mod description (V1)"), std::string::npos) << refused.err;
  EXPECT_FALSE(dir.Exists("nov1/e2e.run"));
  // A package body built from the program's bytes is written with PackageWriter, holding no V1
  // record. An empty string from Write is taken as success.
  PackageBody image;
  std::ifstream program(KINDREL_PROGRAM, std::ios::binary);
  image.Bytes(std::string(std::istreambuf_iterator<char>(program), {}));
  ASSERT_EQ(PackageWriter().Write(dir.PathOf("nov1/e2e.run"), image), "");
  const struct {
    std::string installer;
    std::string reason;
  } cases[] = {
      {"inside/e2e.run", "inside the program"},
      {"nov1/e2e.run", "it holds no mod description (V1)"},
  };
  const auto folders = dir.Folders("game");
  const Files before = GameFiles();
  // Each installer is made executable and must be refused with exit 2 before touching anything,
  // with the same files and folders afterwards.
  for (const auto &c : cases) {
    ::chmod(dir.PathOf(c.installer).c_str(), 0755);
    const auto run =
        Run({dir.PathOf(c.installer), "--unattended", "--game-dir", dir.PathOf("game")}, 2);
    EXPECT_NE(run.err.find("kindrel: the installer is damaged: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.out;
    EXPECT_EQ(GameFiles(), before);
    EXPECT_EQ(dir.Folders("game"), folders);
  }
}

TEST_F(UnattendedRun, TheProgramImageShipsWithoutDebugInformation) {
  // Every installer and uninstaller carries the image; its debug information
  // stays beside the build in kindrel.debug.
  if (!KINDREL_STRIPPED)
    GTEST_SKIP() << "sanitizer builds keep their symbols for their reports";
  // readelf -S lists the section headers. .debug_info and .symtab must be absent, while
  // .gnu_debuglink points to the separate debug file.
  const auto sections = Run({"/usr/bin/readelf", "-S", "--wide", KINDREL_PROGRAM}, 0);
  EXPECT_EQ(sections.out.find(".debug_info"), std::string::npos);
  EXPECT_EQ(sections.out.find(".symtab"), std::string::npos);
  EXPECT_NE(sections.out.find(".gnu_debuglink"), std::string::npos);
}

TEST_F(UnattendedRun, TheProgramImageLeavesLibcurlToTheFirstDownload) {
  // Needed at start, libcurl and the two dozen libraries it needs would
  // be loaded by every run; the toolbar's download loads it (CurlLibrary).
  const auto dynamic = Run({"/usr/bin/readelf", "-d", "--wide", KINDREL_PROGRAM}, 0);
  // Checking for NEEDED first proves readelf listed the dependencies, so a missing libcurl entry
  // cannot come from empty output.
  ASSERT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
  EXPECT_EQ(dynamic.out.find("libcurl"), std::string::npos) << dynamic.out;
}

TEST_F(UnattendedRun, WithoutArgumentsSaysWhatItHoldsAndHowToRunIt) {
  // Run without arguments, the installer prints what it holds and how to run it, and exits 0.
  const auto run = Run({dir.PathOf("e2e.run")}, 0);
  EXPECT_NE(run.out.find("Installer of \"E2E mod\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--unattended --game-dir DIR"), std::string::npos) << run.out;

  // Each kind of program explains itself, the uninstaller without the
  // installer's options.
  Run({dir.PathOf("e2e.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  // The uninstaller's help leaves out --manual, while the installer's help includes it.
  const auto help = Run({Uninstaller(), "--help"}, 0);
  EXPECT_NE(help.out.find("Removes its mod from the game folder it sits in"), std::string::npos)
      << help.out;
  EXPECT_EQ(help.out.find("--manual"), std::string::npos) << help.out;
  EXPECT_NE(Run({dir.PathOf("e2e.run"), "--help"}, 0).out.find("--manual"), std::string::npos);
  EXPECT_NE(Run({KINDREL_PACK_PROGRAM, "help", "--help"}, 0).out.find("Usage: kindrel-pack"),
            std::string::npos);

  // The bare program, with no package in it, exits 2.
  const auto bare = Run({KINDREL_PROGRAM}, 2);
  EXPECT_NE(bare.err.find("no package found"), std::string::npos) << bare.err;
}

TEST_F(UnattendedRun, AnInstallerWhosePathHoldsABackslashSaysSoAndChangesNothing) {
  const Files before = GameFiles();
  // On Linux the backslash is an ordinary file name character, and the copy is otherwise identical
  // to e2e.run.
  const std::string odd = dir.Path() + "/we\\ird.run";
  std::filesystem::copy_file(dir.PathOf("e2e.run"), odd);
  for (const char *mode : {"--unattended", "--plan"}) {
    SCOPED_TRACE(mode);
    const auto run = Run({odd, mode, "--game-dir", dir.PathOf("game")}, 2);
    // Both modes refuse with exit 2 and point at the backslash, and the message must not call the
    // installer damaged.
    EXPECT_NE(run.err.find("this path holds a \"\\\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
  }
  EXPECT_EQ(GameFiles(), before);
  EXPECT_FALSE(dir.Exists("game/Fennwick"));
}

} // namespace
} // namespace kindrel
