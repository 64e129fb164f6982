// The window's game folder where a finder looked for the game: what it
// proposes, what the empty edit says, and what the folder browser is given.
#include "WindowFakes.h"
#include "tests/support/FakeGameFinder.h"
#include "tests/support/GameFolderFixture.h"

#include "app/TfrmMainController.h"
#include "run/InstallStart.h"

#include "engine/TVxActionManager.h"
#include "platform/posix/PosixRegistry.h"
#include "records/RegistryRecords.h"
#include "tests/support/TestBodies.h"

namespace kindrel {
namespace {

// The key under the local-machine root where the folder last used is stored as AutoPath.
const std::string GameKey = "SOFTWARE\\Fennwick\\GTA San Andreas";

// Writes the game folder, a folder whose program name is in capitals, a folder holding only a
// differently named copy, and an empty folder. It stores EN as the window language and attaches
// the fake finder before any FormCreate, since the search runs at start.
class MainControllerFinder : public GameFolderFixture {
protected:
  void SetUp() override {
    WriteGame({{"gta_sa.exe", "game"}});
    dir.WriteFile("newer/GTA_SA.EXE", "game");
    dir.WriteFile("steam/gta-sa.exe", "game");
    dir.WriteFile("empty/readme.txt", "no game here");
    registry.WriteString(RootKey::CurrentUser, "Fennwick", "Language", "EN");
    window.Finder = &finder;
  }

  // Builds a finder result for a folder, with a trailing slash. A non-installable result carries
  // the other program's name.
  FoundGame Found(const std::string &folder, bool installable = true) const {
    return {dir.PathOf(folder) + "/", installable ? "gta_sa.exe" : "gta-sa.exe", installable, 0};
  }
  void StoreAutoPath(const std::string &folder) {
    registry.WriteString(RootKey::LocalMachine, GameKey, "AutoPath", folder);
  }
  // The mode and game id go into the package description. Passing idGame 1 makes the finder look
  // for gta-vc.exe, as the last test shows.
  void Start(uint8_t mode = 1, uint32_t idGame = 2) {
    PackageWriter writer;
    writer.AddInfoRecord(1,
                         TestBodies::ModDescription(mode, "Oceanic", "About it", {}, 9494, idGame));
    writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model"}}));
    window.FormCreate(WriteInstaller(writer));
  }

  PosixRegistry registry{dir.PathOf("registry.sqlite3")};
  FixedShell shell;
  GameProcesses processes;
  InstallStart start{files, dialogs, processes, stderr};
  TVxActionManager &manager = start.Manager();
  RegistryRecords records{registry, shell, manager};
  FakeMainView view;
  TfrmMainController window{view, start, records, files, dialogs, processes};
  FakeGameFinder finder;
};

TEST_F(MainControllerFinder, ProposesOnlyAFolderThatHoldsTheGame) {
  struct Case {
    const char *name;
    std::string stored; // relative folder, or "" for none
    std::vector<std::string> found; // "!": found, not installable
    std::string proposed;           // relative folder, or ""
  } const cases[] = {
      {"the folder last used, though a newer one was found", "game", {"newer", "game"}, "game"},
      {"the folder last used lost the game: the newest found", "empty", {"newer", "game"},
       "newer"},
      {"nothing stored: the newest found", "", {"newer", "game"}, "newer"},
      {"only a Steam copy: nothing", "", {"!steam"}, ""},
      {"a stored folder without the game and nothing found: nothing", "empty", {}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting the whole SOFTWARE key makes each case start without a stored folder.
    registry.DeleteKey(RootKey::LocalMachine, "SOFTWARE");
    if (!c.stored.empty())
      StoreAutoPath(dir.PathOf(c.stored) + "/");
    finder.games.clear();
    for (const std::string &name : c.found)
      finder.games.push_back(name[0] == '!' ? Found(name.substr(1), false) : Found(name));
    // A fresh controller is built for each case because a window searches only once per start.
    FakeMainView freshView;
    InstallStart freshStart{files, dialogs, processes, stderr};
    RegistryRecords freshRecords{registry, shell, freshStart.Manager()};
    TfrmMainController fresh{freshView, freshStart, freshRecords, files, dialogs, processes};
    fresh.Finder = &finder;
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Oceanic", "About it"));
    writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model"}}));
    fresh.FormCreate(WriteInstaller(writer));
    const std::string expected = c.proposed.empty() ? "" : dir.PathOf(c.proposed) + "/";
    EXPECT_EQ(fresh.AutoPath, expected);
    EXPECT_EQ(fresh.edtPath.Caption, expected);
    // The proposed folder reaches the stored AutoPath, the edit and the manager's game path alike.
    EXPECT_EQ(freshStart.Manager().GamePath(), expected);
    EXPECT_EQ(fresh.edtPathHint, c.proposed.empty() ? "No game found" : "");
  }
}

TEST_F(MainControllerFinder, WithNothingFoundTheEditSaysSoInTheWindowsLanguage) {
  // The only result is a copy that cannot be installed, so nothing is proposed.
  finder.games = {Found("steam", false)};
  Start();
  EXPECT_EQ(window.edtPath.Caption, "");
  EXPECT_EQ(window.edtPathHint, "No game found");
  EXPECT_EQ(view.uiLanguage, "EN");
  window.koLangManager.ChangeLanguage("RU");
  EXPECT_EQ(window.edtPathHint, "Игра не найдена");
  EXPECT_EQ(view.uiLanguage, "RU") << "Qt's own dialogs follow the window";
  // The manual type clears the hint, and switching back to automatic brings the hint back in the
  // current language.
  window.btnTypeInstallClick();
  EXPECT_EQ(window.edtPathHint, "") << "the manual type has its own folder";
  window.btnTypeInstallClick();
  EXPECT_EQ(window.edtPathHint, "Игра не найдена");

  // Browsing to the game fills the edit; the hint goes.
  dialogs.browseAnswer = GamePath();
  window.btnOpenClick();
  EXPECT_EQ(window.edtPath.Caption, GamePath());
  EXPECT_EQ(window.edtPathHint, "");
  // The type switches and the browse did not search again.
  EXPECT_EQ(finder.searches, 1) << "one search per start";
}

TEST_F(MainControllerFinder, TheFolderBrowserListsTheFoundFoldersWithTheirNotes) {
  finder.games = {Found("newer"), Found("game"), Found("steam", false)};
  Start();
  window.koLangManager.ChangeLanguage("DE");
  // Opens once in the automatic type with the window in German, then once in the manual type,
  // giving two browser records.
  window.btnOpenClick();
  window.btnTypeInstallClick();
  window.btnOpenClick();
  ASSERT_EQ(dialogs.browsers.size(), 2u);
  const ShownFolderBrowser &automatic = dialogs.browsers[0];
  EXPECT_EQ(automatic.initialFolder, dir.PathOf("newer") + "/") << "it opens where it proposes";
  EXPECT_EQ(automatic.requiredFile, "gta_sa.exe");
  EXPECT_EQ(automatic.lacksRequiredText, "dieser Ordner enthält keine gta_sa.exe");
  // Every found folder becomes a place, in the finder's order, including the one that cannot be
  // installed.
  ASSERT_EQ(automatic.places.size(), 3u);
  EXPECT_EQ(automatic.places[0].Folder, dir.PathOf("newer") + "/");
  EXPECT_EQ(automatic.places[0].Note, "");
  EXPECT_EQ(automatic.places[2].Folder, dir.PathOf("steam") + "/");
  // The non-installable place's note names its program and is written in the window's current
  // language.
  EXPECT_NE(automatic.places[2].Note.find("gta-sa.exe"), std::string::npos);
  EXPECT_NE(automatic.places[2].Note.find("Version 1.0"), std::string::npos)
      << "the note speaks the window's language: " << automatic.places[2].Note;
  // The manual type lists no places and requires no file.
  EXPECT_TRUE(dialogs.browsers[1].places.empty()) << "the manual type takes any folder";
  EXPECT_EQ(dialogs.browsers[1].requiredFile, "");
}

// An uninstaller started from a folder inside the game folder takes that game folder and never
// calls the finder.
TEST_F(MainControllerFinder, AnUninstallerSearchesNothing) {
  finder.games = {Found("newer")};
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(2, "Oceanic", "About it"));
  writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "original"}}));
  WriteInstaller(writer);
  // The written installer is copied into a folder inside the game folder, where an uninstaller is
  // expected to sit.
  dir.WriteFile("game/Fennwick/Uninstall mod.run", dir.ReadFile("mod.run"));
  window.FormCreate(dir.PathOf("game/Fennwick/Uninstall mod.run"));
  EXPECT_EQ(window.edtPath.Caption, GamePath());
  EXPECT_EQ(window.edtPathHint, "");
  EXPECT_EQ(finder.searches, 0);
}

// A Vice City mod's window: the finder looks for Vice City's program, a San
// Andreas folder is neither proposed nor taken, and the box names Vice City
// in the window's language.
TEST_F(MainControllerFinder, AViceCityModLooksForAndTakesOnlyAViceCityFolder) {
  dir.WriteFile("vc/gta-vc.exe", "game");
  // A finder that found a folder which lost the game since is checked again.
  finder.games = {FoundGame{GamePath(), "gta-vc.exe", true, 0},
                  FoundGame{dir.PathOf("vc") + "/", "gta-vc.exe", true, 0}};
  Start(1, 1);
  EXPECT_EQ(finder.program, "gta-vc.exe");
  // No alternative program names are searched for this game id.
  EXPECT_TRUE(finder.others.empty()) << "only San Andreas has a Steam stand-in";
  EXPECT_EQ(window.edtPath.Caption, dir.PathOf("vc") + "/") << "the folder without it is passed";
  window.btnOpenClick();
  ASSERT_EQ(dialogs.browsers.size(), 1u);
  EXPECT_EQ(dialogs.browsers[0].requiredFile, "gta-vc.exe");
  EXPECT_EQ(dialogs.browsers[0].lacksRequiredText, "this folder holds no gta-vc.exe");

  const struct Case {
    const char *language;
    const char *box;
  } cases[] = {
      {"RU", "Выбранная папка не содержит игру GTA Vice City!"},
      {"EN", "The selected folder does not contain GTA Vice City!"},
      {"DE", "Der ausgewaehlte Ordner enthaelt kein GTA Vice City!"},
  };
  // In each language, typing the folder that lacks gta-vc.exe and pressing Install shows one box
  // and copies nothing.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.language);
    window.koLangManager.ChangeLanguage(c.language);
    dialogs.boxes.clear();
    window.edtPathChange(GamePath());
    window.btnInstallClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, c.box);
    EXPECT_FALSE(dir.Exists("game/models/oceanic.dff"));
  }

  // The fake reports gta-vc.exe as the running program, so the running-game box is shown for this
  // game's program.
  processes.runningProgram = "gta-vc.exe";
  processes.gameRunning = true;
  window.koLangManager.ChangeLanguage("EN");
  window.edtPathChange(dir.PathOf("vc") + "/");
  dialogs.boxes.clear();
  window.btnInstallClick();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            "Attention! To install the modification You should finish the game!");
  // Once the game stops, a second press installs with no new box, and the file lands in the folder
  // that holds gta-vc.exe.
  processes.gameRunning = false;
  window.btnInstallClick();
  EXPECT_EQ(dialogs.boxes.size(), 1u) << dialogs.boxes.back().text;
  EXPECT_EQ(dir.ReadFile("vc/models/oceanic.dff"), "model");
}

} // namespace
} // namespace kindrel
