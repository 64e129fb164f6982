// The main window's flow without its widgets: start-up, the type switch,
// browsing, the install button, progress, finish and closing.
#include "WindowFakes.h"
#include "tests/support/GameFolderFixture.h"

#include "app/FinishingExtras.h"
#include "app/TfrmMainController.h"
#include "run/InstallStart.h"

#include "engine/Settings.h"
#include "engine/TVxActionManager.h"
#include "platform/posix/PosixRegistry.h"
#include "records/RegistryRecords.h"
#include "tests/support/TestBodies.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace kindrel {
namespace {

// Writes a game with its program and a config file and stores EN as the language. The language
// picker is faked to count its calls and pick DE, and the finishing extras count each toolbar
// download.
class MainController : public GameFolderFixture {
protected:
  void SetUp() override {
    WriteGame({{"gta_sa.exe", "game"}, {"data\\handling.cfg", "X 1\n"}});
    registry.WriteString(RootKey::CurrentUser, "Fennwick", "Language", "EN");
    view.languagePicker = [this] {
      ++pickerShown;
      window.koLangManager.ChangeLanguage("DE");
    };
    // The toolbar offer is ticked: each Finish shows its download.
    extras.ShowToolbarProgress = [this] { ++finished; };
    window.Extras = &extras;
  }

  // An installer (mode 1) or uninstaller (mode 2) copying one file.
  void Start(uint8_t mode = 1) {
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(mode, "Oceanic", "About it"));
    writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model"}}));
    window.FormCreate(WriteInstaller(writer));
  }
  // Types the game folder into the edit, as a player would.
  void ChooseGameFolder() { window.edtPathChange(GamePath()); }

  PosixRegistry registry{dir.PathOf("registry.sqlite3")};
  FixedShell shell;
  GameProcesses processes;
  InstallStart start{files, dialogs, processes, stderr};
  TVxActionManager &manager = start.Manager();
  ActionSet &actions = start.Actions();
  RegistryRecords records{registry, shell, manager};
  FakeMainView view;
  TfrmMainController window{view, start, records, files, dialogs, processes};
  // The extras share the fixture's registry, records and manager, so what they do is seen by the
  // same store the tests read.
  FinishingExtras extras{shell, files, registry, records, manager, Settings()};
  // Aliases into the fake view: stripCount sets how many screenshots the window sees, and closed
  // counts the closes.
  int &screenshots = view.stripCount;
  int &closed = view.closed;
  int pickerShown = 0;
  int finished = 0;
};

TEST_F(MainController, AnInstallerStartsReadyInTheStoredLanguage) {
  Start();
  EXPECT_FALSE(window.Terminated);
  EXPECT_EQ(window.Title, "Oceanic");
  EXPECT_EQ(window.btnInstall.Caption, "Install");
  EXPECT_EQ(window.imgLang.Caption, "EN");
  EXPECT_EQ(manager.CurrentLanguage(), "EN");
  EXPECT_TRUE(window.btnTypeInstall.Visible);
  EXPECT_EQ(window.TypeCaptions[0], "automatic");
  EXPECT_EQ(window.TypeItem, 0);
  // This width is with the fake view's screenshots; the test with none expects a narrower window.
  EXPECT_EQ(window.WindowWidth, 1095);
  // Only the down scroll button shows at start.
  EXPECT_FALSE(window.btnUp.Visible);
  EXPECT_TRUE(window.btnDwn.Visible);
  EXPECT_FALSE(window.Progress.Visible);
  EXPECT_FALSE(window.lblStatus.Visible);
  EXPECT_EQ(pickerShown, 0);
}

TEST_F(MainController, AnUninstallerHidesTheTypeRowAndRunsAutomatic) {
  // Even with a stored InstallType of 2, the uninstaller hides the type row and runs the automatic
  // type.
  registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas", "InstallType",
                       "2");
  Start(2);
  EXPECT_FALSE(window.lblTypeInstall.Visible);
  EXPECT_FALSE(window.btnTypeInstall.Visible);
  EXPECT_FALSE(window.chkSave.Visible);
  EXPECT_EQ(window.btnInstall.Caption, "remove");
  EXPECT_TRUE(manager.AutoInstall);
}

TEST_F(MainController, AnUninstallerWorksOnTheGameFolderItSitsInAndNoOther) {
  // The folder stored last by an installer is another copy of the game.
  dir.WriteFile("other/gta_sa.exe", "game");
  // The stored folder is another copy of the game, which the uninstaller must not use.
  registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas", "AutoPath",
                       dir.PathOf("other") + "/");
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(2, "Oceanic", "About it"));
  writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "original"}}));
  WriteInstaller(writer);
  dir.WriteFile("game/Fennwick/Uninstall mod.run", dir.ReadFile("mod.run"));
  window.FormCreate(dir.PathOf("game/Fennwick/Uninstall mod.run"));
  ASSERT_FALSE(window.Terminated);
  EXPECT_EQ(window.edtPath.Caption, GamePath());
  // The uninstaller locks its folder: browsing is hidden and the edit is disabled.
  EXPECT_FALSE(window.btnOpen.Visible);
  EXPECT_FALSE(window.edtPath.Enabled);

  // Neither typing nor browsing moves it elsewhere.
  window.edtPathChange(dir.PathOf("other"));
  window.btnOpenClick();
  EXPECT_TRUE(dialogs.browsers.empty());
  window.btnInstallClick();
  EXPECT_TRUE(window.RunFinished);
  EXPECT_EQ(dir.ReadFile("game/models/oceanic.dff"), "original");
  EXPECT_FALSE(dir.Exists("other/models")) << "the other folder is untouched";
  EXPECT_FALSE(dir.Exists("other/Fennwick"));
}

TEST_F(MainController, AnUninstallerOutsideAGameFoldersFennwickFolderIsRefused) {
  // Start writes the installer at the temp root, so an uninstaller started there is refused at
  // once, with a box naming its path.
  Start(2);
  EXPECT_TRUE(window.Terminated);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("sits in no such folder: " + dir.PathOf("mod.run")),
            std::string::npos)
      << dialogs.boxes[0].text;
}

TEST_F(MainController, WithoutScreenshotsTheWindowIsNarrowAndHasNoStrip) {
  // Set before Start because the window's width and strip are settled in FormCreate.
  screenshots = 0;
  Start();
  EXPECT_EQ(window.WindowWidth, 811);
  EXPECT_FALSE(window.NbImageScroll.Visible);
  EXPECT_FALSE(window.btnUp.Visible || window.btnDwn.Visible);
}

TEST_F(MainController, AStoredLanguageTheWindowDoesNotKnowIsAskedForAndStored) {
  // Both an unknown code and an empty stored value show the picker once. The picker's choice is
  // stored, and the captions follow it.
  for (const char *stored : {"FR", ""}) {
    SCOPED_TRACE(stored);
    registry.WriteString(RootKey::CurrentUser, "Fennwick", "Language", stored);
    pickerShown = 0;
    window.LoadSettingToRegistry();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(registry.ReadString(RootKey::CurrentUser, "Fennwick", "Language"), "DE");
    EXPECT_EQ(window.btnOpen.Caption, "browsen");
  }
}

TEST_F(MainController, TheGameRunningAtStartEndsTheProgramAndAtInstallStopsTheButton) {
  // A running game ends the program at start with a box in the stored language. The checks after
  // it show that a later Install press is refused the same way.
  processes.gameRunning = true;
  Start();
  EXPECT_TRUE(window.Terminated);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            "Attention! To install the modification You should finish the game!")
      << "in the stored language";

  ChooseGameFolder();
  window.btnInstallClick();
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            "Attention! To install the modification You should finish the game!");
  // With Installator cleared, the same refusal uses the delete wording.
  manager.Installator = false;
  window.btnInstallClick();
  EXPECT_EQ(dialogs.boxes.back().text,
            "Attention! To delete the modification You should finish the game!");
  EXPECT_FALSE(window.RunFinished);
  EXPECT_FALSE(dir.Exists("game/models/oceanic.dff"));
}

TEST_F(MainController, AFolderWithoutTheGameIsRefusedUntilTheTypeIsManual) {
  Start();
  // Taken before the wrong folder is tried, so ExpectSame can show the refusal changed nothing.
  const auto before = Snapshot();
  window.edtPathChange(dir.PathOf("elsewhere"));
  window.btnInstallClick();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "The selected folder does not contain GTA San Andreas!");
  EXPECT_TRUE(window.btnInstall.Enabled);
  EXPECT_FALSE(dir.Exists("elsewhere"));
  EXPECT_TRUE(ExpectSame(before, "after the refusal"));

  // The manual type accepts any folder, creates it, and shows the save checkbox ticked.
  window.btnTypeInstallClick();
  EXPECT_FALSE(manager.AutoInstall);
  EXPECT_EQ(window.lblSelectFolder.Caption, "Select a folder for the manual installation");
  EXPECT_TRUE(window.chkSave.Visible && window.chkSaveChecked);
  window.edtPathChange(dir.PathOf("elsewhere"));
  window.btnInstallClick();
  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(window.RunFinished);
  EXPECT_EQ(window.lblStatus.Caption, "Installation successfully completed! Enjoy the game!");
}

TEST_F(MainController, InstallRunsOnceThenTheButtonFinishesAndCloses) {
  Start();
  ChooseGameFolder();
  std::vector<bool> enabledDuringRun;
  // Runs while the install is in progress. It records the button state and tries both Exit and a
  // second Install, neither of which may close the window or start another run.
  view.processMessages = [&] {
    enabledDuringRun.push_back(window.btnInstall.Enabled);
    EXPECT_FALSE(window.btnRPM.Enabled) << "the vehicle stays as the run began";
    // Exit during the run does not close the window; closed stays 0 below.
    window.btnExitClick(); // the run goes on, and the window says so
    EXPECT_TRUE(window.lblStatus.Visible);
    EXPECT_EQ(window.lblStatus.Caption, "Installing, please wait…");
    window.btnInstallClick();
  };
  window.btnInstallClick();
  ASSERT_FALSE(enabledDuringRun.empty());
  EXPECT_EQ(enabledDuringRun[0], false);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(dir.ReadFile("game/models/oceanic.dff"), "model");
  EXPECT_TRUE(dir.Exists("game/Fennwick/Uninstall mod.run"));
  EXPECT_EQ(window.ProgressPosition, 100);
  EXPECT_TRUE(window.btnInstall.Enabled);
  EXPECT_EQ(window.btnInstall.Caption, "Finish");
  EXPECT_FALSE(window.btnRPM.Enabled);
  EXPECT_TRUE(window.imgFinishFrame.Visible && window.chkShorcut.Visible);
  EXPECT_FALSE(window.edtPath.Visible || window.Progress.Visible);
  // A finished install marks the run for self-deletion and writes a record under the canonical
  // game folder, keyed by the mod number given to ModDescription.
  EXPECT_TRUE(manager.SelfDelete);
  // Recorded in the registry store: no database is registered.
  EXPECT_TRUE(registry.KeyExists(
      RootKey::LocalMachine,
      RegistryRecords::FolderKey("GTA San Andreas",
                                 RegistryRecords::CanonicalFolder(manager.GamePath())) +
          "\\9494"));

  // With the hook removed and the toolbar ticked, the Finish press runs the download once and
  // closes the window.
  view.processMessages = nullptr;
  window.chkToolBarChecked = true;
  window.btnInstallClick();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(closed, 1);
}

// Two descriptions would give an uninstaller that cannot be read: the window
// refuses the package as it opens, before anything is written.
TEST_F(MainController, AnInstallerWithTwoDescriptionsIsRefusedWithABox) {
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Oceanic", "About it"));
  // Both descriptions are version 1 records for the same package.
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Other", "Another"));
  writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model"}}));
  // Taken before FormCreate, so it proves the refusal wrote nothing into the game.
  const auto game = dir.Snapshot("game");
  window.FormCreate(WriteInstaller(writer));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("The installer is damaged: "), std::string::npos)
      << dialogs.boxes[0].text;
  // The message names the record kind and its offset in the package.
  EXPECT_NE(dialogs.boxes[0].text.find("info record V1 at offset"), std::string::npos)
      << dialogs.boxes[0].text;
  EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error);
  EXPECT_TRUE(window.Terminated);
  EXPECT_EQ(dir.Snapshot("game"), game);
}

// The window opens without reading the whole installer; Install checks it
// first, every time it is pressed.
TEST_F(MainController, ADamagedInstallerIsRefusedWhenInstallIsPressedAndChangesNothing) {
  PackageWriter writer;
  // The digest lets the check at Install detect the byte changed below.
  writer.AddDigest();
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Oceanic", "About it"));
  writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model data"}}));
  const std::string installer = WriteInstaller(writer);
  const std::string packed = dir.ReadFile("mod.run");
  std::string damaged = packed;
  const size_t data = damaged.find("model data");
  ASSERT_NE(data, std::string::npos);
  // Changes "model data" into "moDel data" inside the written package, so the digest no longer
  // matches while the size stays the same.
  damaged[data + 2] = 'D';
  dir.WriteFile("mod.run", damaged);

  window.FormCreate(installer);
  // FormCreate does not read the whole package, so the damage goes unnoticed until Install.
  EXPECT_TRUE(dialogs.boxes.empty()) << "nothing is checked before the window shows";
  EXPECT_FALSE(window.Terminated);
  ChooseGameFolder();
  const auto game = dir.Snapshot("game");
  const auto folders = dir.Folders("game");
  // The registry store's bytes are kept so each press can be shown to leave it untouched.
  const std::string store = dir.ReadFile("registry.sqlite3");
  for (const char *language : {"EN", "DE", "RU"}) {
    SCOPED_TRACE(language);
    dialogs.boxes.clear();
    manager.CurrentLanguage(language);
    window.btnInstallClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // Each press checks again and shows the damage text in the current language.
    EXPECT_EQ(dialogs.boxes[0].text, InstallerCheck::DamagedText(language, installer));
    EXPECT_FALSE(window.RunFinished);
    EXPECT_FALSE(window.Running);
    EXPECT_EQ(dir.Snapshot("game"), game);
    EXPECT_EQ(dir.Folders("game"), folders);
    EXPECT_EQ(dir.ReadFile("registry.sqlite3"), store);
  }
  EXPECT_EQ(InstallerCheck::DamagedText("EN", installer),
            installer + ": The installer is damaged. Download it again.");
  EXPECT_EQ(InstallerCheck::DamagedText("DE", installer),
            installer +
                ": Das Installationsprogramm ist beschädigt. Laden Sie es erneut herunter.");
  EXPECT_EQ(InstallerCheck::DamagedText("RU", installer),
            installer + ": Установщик повреждён. Скачайте его заново.");

  // Downloaded again, the same window installs it.
  dir.WriteFile("mod.run", packed);
  dialogs.boxes.clear();
  manager.CurrentLanguage("EN");
  window.btnInstallClick();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(window.RunFinished);
  EXPECT_EQ(dir.ReadFile("game/models/oceanic.dff"), "model data");
}

// Game paths read a backslash as a separator: a folder named with one is
// refused in every language and either type, and the folder its path would
// name to them (here a game too) is left alone.
TEST_F(MainController, AGameFolderNamedWithABackslashIsRefusedAndNothingChanges) {
  Start();
  // Made without the fixture, which reads backslashes as separators too.
  const std::string odd = dir.Path() + "ga\\me";
  std::filesystem::create_directories(odd);
  std::ofstream(odd + "/gta_sa.exe") << "game";
  // The folder the backslash name would reach also holds the game; its snapshot must stay the
  // same.
  dir.WriteFile("ga/me/gta_sa.exe", "game");
  const auto decoy = dir.Snapshot("ga");
  // Lists every entry under the odd folder, to show that no run wrote into it.
  const auto named = [&] {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(odd))
      names.insert(entry.path().string());
    return names;
  };
  const auto namedBefore = named();
  const std::string store = dir.ReadFile("registry.sqlite3");
  window.edtPathChange(odd);
  struct Case {
    const char *language;
    bool automatic;
    const char *words;
  };
  // All three languages in the automatic type, then English in the manual type.
  for (const Case &c : {Case{"EN", true, "which the program reads as a folder separator"},
                        Case{"DE", true, "das das Programm als Ordnertrenner liest"},
                        Case{"RU", true, "который программа читает как разделитель папок"},
                        Case{"EN", false, "which the program reads as a folder separator"}}) {
    SCOPED_TRACE(std::string(c.language) + (c.automatic ? " automatic" : " manual"));
    dialogs.boxes.clear();
    manager.CurrentLanguage(c.language);
    // The type is toggled only when it differs from the case's.
    if (manager.AutoInstall != c.automatic)
      window.btnTypeInstallClick();
    window.edtPathChange(odd);
    window.btnInstallClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The box begins with the refused path followed by ": ".
    EXPECT_EQ(dialogs.boxes[0].text.rfind(odd + ": ", 0), 0u) << dialogs.boxes[0].text;
    EXPECT_NE(dialogs.boxes[0].text.find(c.words), std::string::npos) << dialogs.boxes[0].text;
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error);
    EXPECT_FALSE(window.RunFinished);
    EXPECT_TRUE(window.btnInstall.Enabled);
    EXPECT_EQ(dir.Snapshot("ga"), decoy);
    EXPECT_EQ(named(), namedBefore);
    EXPECT_EQ(dir.ReadFile("registry.sqlite3"), store);
  }
}

TEST_F(MainController, TheOutcomeTextFollowsTheKindOfProgramAndTheRollback) {
  Start();
  const struct {
    bool installer, rolledBack;
    const char *status;
  } cases[] = {
      {true, false, "Installation successfully completed! Enjoy the game!"},
      {true, true, "Installation failed!"},
      {false, false, "Removal successfully completed! Enjoy the game!"},
      {false, true, "Uninstalling failed!"},
  };
  // Sets the installer and rollback flags directly and redraws the finish screen. Each of the four
  // combinations has its own status, and the button always reads Finish.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    window.Installer = c.installer;
    manager.RollbackStarted = c.rolledBack;
    window.RunFinished = true;
    window.ShowFinishScreen();
    EXPECT_EQ(window.lblStatus.Caption, c.status);
    EXPECT_EQ(window.btnInstall.Caption, "Finish");
  }
}

TEST_F(MainController, AFailedStepRollsBackAndFinishesWithoutARecord) {
  WriteGame({{"gta_sa.exe", "game"}});
  // A folder stands where the copied file must go, so the copy step fails and the run rolls back.
  std::filesystem::create_directories(dir.PathOf("game/models/oceanic.dff"));
  Start();
  ChooseGameFolder();
  // The fake view's stripCleared count is expected to rise once for the failed run.
  const int &errors = view.stripCleared;
  window.btnInstallClick();
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(window.RunFinished);
  EXPECT_EQ(window.lblStatus.Caption, "Installation failed!");
  // A rolled-back run is neither marked for self-deletion nor recorded under the game folder.
  EXPECT_FALSE(manager.SelfDelete);
  EXPECT_FALSE(registry.KeyExists(
      RootKey::LocalMachine, RegistryRecords::FolderKey("GTA San Andreas", manager.GamePath())));
}

TEST_F(MainController, TheFinishOffersFollowOnlyAFinishedInstallAndNothingIsTickedForADownload) {
  const struct {
    const char *name;
    bool failing; // a folder stands where the mod's file goes
    uint8_t mode; // 1 installer, 2 uninstaller
    bool offered;
  } cases[] = {
      {"installed", false, 1, true}, {"rolled back", true, 1, false}, {"removed", false, 2, false}};
  // Each case builds its own run, records, controller and extras, so every case starts unfinished
  // and counts its own downloads.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    WriteGame({{"gta_sa.exe", "game"}});
    if (c.failing)
      std::filesystem::create_directories(dir.PathOf("game/models/oceanic.dff"));
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(c.mode, "Oceanic", "About it"));
    writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model"}}));
    WriteInstaller(writer);
    // An uninstaller copy is placed in every case so that mode 2 can start from inside the game
    // folder.
    dir.WriteFile("game/Fennwick/Uninstall mod.run", dir.ReadFile("mod.run"));
    InstallStart run{files, dialogs, processes, stderr};
    FakeMainView shown;
    RegistryRecords kept{registry, shell, run.Manager()};
    TfrmMainController finish{shown, run, kept, files, dialogs, processes};
    FinishingExtras offers{shell, files, registry, kept, run.Manager(), Settings()};
    int downloads = 0;
    offers.ShowToolbarProgress = [&] { ++downloads; };
    finish.Extras = &offers;
    finish.FormCreate(c.mode == 1 ? dir.PathOf("mod.run")
                                  : dir.PathOf("game/Fennwick/Uninstall mod.run"));
    finish.edtPathChange(GamePath());
    finish.btnInstallClick();
    ASSERT_TRUE(finish.RunFinished);
    EXPECT_TRUE(finish.lblStatus.Visible);
    for (const ControlView *offer : {&finish.chkToolBar, &finish.chkFavorite, &finish.chkShorcut,
                                     &finish.lblToolBar, &finish.imgFinishFrame})
      EXPECT_EQ(offer->Visible, c.offered);
    // Even where offered, the toolbar download starts unticked.
    EXPECT_FALSE(finish.chkToolBarChecked) << "a download is the player's choice";
    // Ticked or not, what was not offered is not done.
    finish.chkToolBarChecked = true;
    finish.btnInstallClick();
    EXPECT_EQ(downloads, c.offered ? 1 : 0);
    EXPECT_EQ(shown.closed, 1);
  }
}

TEST(FinishHeadline, TwoSentencesTakeALineEach) {
  const struct {
    const char *text, *shown;
  } cases[] = {
      {"Installation successfully completed! Enjoy the game!",
       "Installation successfully completed!\nEnjoy the game!"},
      {"Установка успешно завершена! Удачной игры!", "Установка успешно завершена!\nУдачной игры!"},
      {"Entfernung erfolgreich abgeschlossen! Geniessen Sie das Speil!",
       "Entfernung erfolgreich abgeschlossen!\nGeniessen Sie das Speil!"},
      {"Installation failed!", "Installation failed!"},
      {"Installing, please wait…", "Installing, please wait…"},
      {"", ""},
  };
  // Only an "! " between two sentences becomes a line break. A single sentence, text without '!'
  // and the empty string come back unchanged.
  for (const auto &c : cases)
    EXPECT_EQ(TfrmMainController::BreakAtSentence(c.text), c.shown);
}

// The automatic browser requires the game's program and opens at AutoPath. The manual one requires
// nothing and opens at the manual folder. A cancelled answer leaves the edit at ManualPath.
TEST_F(MainController, BrowsingAsksForTheGameOnlyInTheAutomaticType) {
  Start();
  dialogs.browseAnswer = GamePath();
  window.btnOpenClick();
  window.btnTypeInstallClick();
  dialogs.browseAnswer = std::nullopt;
  window.btnOpenClick();
  ASSERT_EQ(dialogs.browsers.size(), 2u);
  EXPECT_EQ(dialogs.browsers[0].caption, "Select folder with the installed game:");
  EXPECT_EQ(dialogs.browsers[0].initialFolder, window.AutoPath);
  EXPECT_EQ(dialogs.browsers[0].requiredFile, "gta_sa.exe");
  EXPECT_EQ(dialogs.browsers[1].caption, "Select a folder for the manual installation");
  EXPECT_EQ(dialogs.browsers[1].initialFolder, "/home/player\\Fennwick mods\\");
  EXPECT_EQ(dialogs.browsers[1].requiredFile, "");
  EXPECT_EQ(window.edtPath.Caption, window.ManualPath) << "a cancelled browser changes nothing";
}

TEST_F(MainController, ProgressIsAPercentageEvenOfNothing) {
  Start();
  const struct {
    int64_t progress, max;
    int position;
  } cases[] = {{50, 200, 25}, {199, 200, 99}, {0, 0, 0}, {int64_t(3) << 40, int64_t(4) << 40, 75}};
  for (const auto &c : cases) {
    manager.Progress = c.progress;
    manager.ProgressMax = c.max;
    window.koActionManagerProgress();
    EXPECT_EQ(window.ProgressPosition, c.position) << c.progress << "/" << c.max;
  }
}

TEST_F(MainController, CaptionsOfEveryLanguageAndTheWarningInCapitals) {
  Start();
  // An unpublished mod shows the warning label in each language.
  manager.Publish = false;
  const struct {
    const char *code, *install, *warning;
  } cases[] = {{"RU", "установить", "ВНИМАНИЕ!"},
               {"EN", "Install", "ATTENTION!"},
               {"DE", "Installieren", "HINWEIS!"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(window.koLangManager.ChangeLanguage(c.code));
    EXPECT_EQ(window.btnInstall.Caption, c.install);
    EXPECT_EQ(window.lblAchtung.Caption, c.warning);
    EXPECT_EQ(window.imgLang.Caption, c.code);
    EXPECT_EQ(manager.CurrentLanguage(), c.code);
    // The about label sits 6 pixels per caption character plus 6 to the right of the toolbar
    // label, so a 10-character caption puts it 66 to the right.
    EXPECT_EQ(window.lblToolBarAbout.Left,
              window.lblToolBar.Left + int(window.lblToolBar.Caption.size()) * 6 + 6);
  }
  // The toolbar label's own position is the same in every language.
  EXPECT_EQ(window.lblToolBar.Left, 59 + 13 + 6);

  // A published mod shows no warning.
  manager.Publish = true;
  window.koLangManager.ChangeLanguage("EN");
  EXPECT_FALSE(window.lblAchtung.Visible || window.lblBublished.Visible);
}

} // namespace
} // namespace kindrel
