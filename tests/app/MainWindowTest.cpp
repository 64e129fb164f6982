// The real window, clicked through as a player would, over the example mod
// packed by the real tool; its pictures are written for people to look at.
#include "WindowFakes.h"
#include "TestPaths.h"

#include "app/TfrmLanguage.h"
#include "app/TfrmMain.h"
#include "app/TfrmScrinShot.h"
#include "run/ActionSet.h"
#include "run/GameFolderLock.h"
#include "run/InstallStart.h"

#include "actions/archives/ImgArchiveSA.h"
#include "actions/info/TfrmRPM.h"
#include "controls/TNbImageScroll.h"
#include "controls/ZephImageButton.h"
#include "controls/ZephLabelButton.h"
#include "controls/ZephStechButton.h"
#include "engine/PackageWriter.h"
#include "engine/Settings.h"
#include "engine/TVxActionManager.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixRegistry.h"
#include "records/RegistryRecords.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBodies.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Asserts visibility first, because QTest delivers a click to a hidden widget without any effect;
// the click lands on the widget's centre in the widget's own coordinates.
void Click(QWidget *widget) {
  ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Renders the widget off screen with grab() and writes it as a PNG named after name under
// KINDREL_SHOT_DIR, creating the folder first; a failed save is a non-fatal failure, so the test
// goes on.
void Shoot(QWidget &widget, const std::string &name) {
  std::filesystem::create_directories(KINDREL_SHOT_DIR);
  EXPECT_TRUE(widget.grab().save(
      QString::fromStdString(std::string(KINDREL_SHOT_DIR) + "/" + name + ".png")));
}

// The program's window, with two of its view's answers open to a test: the
// language picker and the progress reported to the desktop.
class ObservedWindow : public TfrmMain {
public:
  using TfrmMain::TfrmMain;
  // When set, replaces the language picker; when empty, TfrmMain's own picker runs.
  std::function<void()> picker;
  // Called with the run's done and total counts, so a test can act at a chosen fraction of the
  // install while it is still running.
  std::function<void(int64_t done, int64_t total)> progress;

  // Each override sends the call to the hook if one is set, and otherwise to TfrmMain.
  void ShowLanguagePicker() override { picker ? picker() : TfrmMain::ShowLanguagePicker(); }
  void SetTaskbarProgress(int64_t done, int64_t total) override {
    progress ? progress(done, total) : TfrmMain::SetTaskbarProgress(done, total);
  }
};

// One program run: the window over its manager, actions and records, built
// as the program builds them.
struct WindowRun {
  // The picker hook is armed only around FormCreate, so a language prompt during start fails the
  // test. It is then cleared, so a later click on the language button reaches the real picker.
  WindowRun(PosixRegistry &registry, FakeDialogs &dialogs, const std::string &program)
      : registry(registry), dialogs(dialogs) {
    // The language is stored: the first start's picker must not come.
    window.picker = [] { ADD_FAILURE() << "the language was stored"; };
    // The manager's SiteUrl comes from default-constructed Settings and is set before FormCreate
    // runs.
    manager.SiteUrl = Settings().SiteUrl;
    window.FormCreate(program);
    window.picker = nullptr;
    // Waiting for exposure lets later visibility checks and grabs see a painted window.
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  // The registry and dialogs belong to the fixture, not the run, so records and logged boxes
  // outlive each window: the uninstall run sees what the install run wrote.
  PosixRegistry &registry;
  FakeDialogs &dialogs;
  PosixFileSystem files;
  GameProcesses processes;
  FixedShell shell;
  // Members are built in declaration order: start needs files, dialogs and processes above it, and
  // manager and actions are references into start.
  InstallStart start{files, dialogs, processes, stderr};
  TVxActionManager &manager = start.Manager();
  ActionSet &actions = start.Actions();
  // records and window depend on the members above them, so moving these lines up would bind them
  // to members not yet built.
  RegistryRecords records{registry, shell, manager};
  ObservedWindow window{start, records, files, dialogs, processes};
};

// Parameterized by a language code, which SetUp stores in the registry before any window opens.
class MainWindow : public testing::TestWithParam<const char *> {
protected:
  void SetUp() override {
    // The pack program lays out a sample game folder inside the temporary directory.
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")});
    // The folder as every run after the first finds it.
    PosixFileSystem files;
    ASSERT_TRUE(ImgArchiveSA::WriteMetka(files, dir.PathOf("game/models/gta3.img")));
    // Packs the example manifest into oceanic.run, the program most tests open.
    Run({KINDREL_PACK_PROGRAM, "pack",
         std::string(KINDREL_SOURCE_DIR) + "/examples/sample-mod/manifest.json", "-o",
         dir.PathOf("oceanic.run")});
    // With a stored language, FormCreate must not show the picker; WindowRun fails the test if it
    // does.
    registry.WriteString(RootKey::CurrentUser, "Fennwick", "Language", GetParam());
    // The answer ends in "/", and the install test expects the path field to show it exactly as
    // given.
    dialogs.browseAnswer = dir.PathOf("game") + "/";
  }

  void Run(const std::vector<std::string> &argv) {
    // A nonzero exit fails with the child's stdout and stderr attached.
    const ChildProcess child = ChildProcess::Run(argv);
    ASSERT_EQ(child.exitCode, 0) << child.out << child.err;
  }

  // Each call builds a fresh run. The unique_ptr lets a test end the run at the close of a block,
  // before it inspects the folder.
  std::unique_ptr<WindowRun> Open(const std::string &program) {
    return std::make_unique<WindowRun>(registry, dialogs, program);
  }

  Files GameFiles() const {
    Files files = dir.Snapshot("game");
    // Entries under "Fennwick/" are dropped, so the uninstaller and anything else kept there do
    // not count when folder contents are compared.
    std::erase_if(files, [](const auto &entry) { return entry.first.starts_with("Fennwick/"); });
    return files;
  }

  std::string Shot(const char *state) const {
    // For example, state "ready" under parameter "DE" gives "main-ready-DE".
    return std::string("main-") + state + "-" + GetParam();
  }

  // dir is declared before registry, because the registry file's path comes from dir.
  TempDir dir;
  PosixRegistry registry{dir.PathOf("registry.sqlite3")};
  FakeDialogs dialogs;
};

TEST_P(MainWindow, InstallsAndRemovesTheExampleModByClicking) {
  // The pristine file set and folder list are taken before any run, to be compared after the
  // uninstall.
  const Files before = GameFiles();
  const auto folders = dir.Folders("game");
  // The path the install is expected to create and the uninstall to remove.
  const std::string uninstaller = dir.PathOf("game/Fennwick/Uninstall(Oceanic)oceanic.run");
  {
    // The braces end this run, window included, before the folder and registry are checked below.
    auto run = Open(dir.PathOf("oceanic.run"));
    ObservedWindow &window = run->window;
    // The example mod ships two screenshots.
    EXPECT_EQ(window.NbImageScroll()->Count(), 2) << "the example's screenshots";
    EXPECT_TRUE(window.btnRPM()->isVisible()) << "a vehicle to choose";
    EXPECT_TRUE(window.imgSpotlight()->isVisible()) << "the light behind the vehicle";
    Shoot(window, Shot("ready"));

    // The type button types its new caption, and the window's repaints let
    // it; the second click goes back to the automatic type.
    for (int click = 0; click < 2; ++click) {
      // Each click starts the caption's typing animation.
      Click(window.btnTypeInstall());
      EXPECT_TRUE(window.btnTypeInstall()->Animating());
      // Calling a handler directly forces the window to show its state again while the animation
      // runs.
      window.Controller().ZephSlider1Scroll(0); // any handler shows the state again
      EXPECT_TRUE(window.btnTypeInstall()->Animating()) << "a repaint cut the typing off";
      // Waits up to 5 s for the typing to end before the next click.
      QTRY_VERIFY_WITH_TIMEOUT(!window.btnTypeInstall()->Animating(), 5000);
    }

    // Change opens the picker over the window with every vehicle of the
    // page pictured: the pictures left in the package are read and decoded
    // as it shows them. Closed, it leaves the choice as it was.
    const uint32_t chosen = run->actions.replaseModel.SelectedModel;
    // The queued lambda runs once the event loop turns, which happens while the picker opened by
    // the click below is showing. That click returns only after reject() closes the picker.
    QTimer::singleShot(0, [&] {
      TfrmRPM *picker = window.Picker();
      ASSERT_TRUE(picker->isVisible());
      Shoot(*picker, Shot("picker"));
      ZephPageGraphicControl &grid = *picker->Grid();
      // The grid as actually rendered, to be compared with each decoded picture.
      const QImage shown = grid.grab().toImage();
      int pictured = 0;
      // Only the active page is checked; an image with an empty Rect is not placed on the page and
      // is skipped.
      for (const auto &image : grid.Pages()[size_t(grid.ActiveTab())].Images) {
        if (image.Rect.isEmpty())
          continue;
        const QImage &picture = image.Picture.Image();
        ASSERT_FALSE(picture.isNull()) << image.Id;
        // The middle of the picture, where the art is opaque, as drawn.
        const QPoint middle(picture.width() / 2, picture.height() * 2 / 3);
        // Only fully opaque pixels are compared, since a translucent pixel blends with the
        // background and renders differently.
        if (qAlpha(picture.pixel(middle)) == 255) {
          // Offsetting by the image's top-left maps the picture's point into grid coordinates.
          EXPECT_EQ(shown.pixel(image.Rect.topLeft() + middle), picture.pixel(middle)) << image.Id;
          ++pictured;
        }
      }
      // At least one picture must have been compared; otherwise the check proves nothing.
      EXPECT_GT(pictured, 0);
      picker->reject();
    });
    Click(window.btnRPM());
    EXPECT_EQ(run->actions.replaseModel.SelectedModel, chosen);

    // The fake browse dialog logs the request and returns browseAnswer.
    Click(window.btnOpen());
    ASSERT_EQ(dialogs.browsers.size(), 1u);
    EXPECT_EQ(dialogs.browsers[0].requiredFile, "gta_sa.exe");
    EXPECT_EQ(window.edtPath()->text().toStdString(), dir.PathOf("game") + "/");

    int shotsWhileRunning = 0;
    // Acts once, the first time a third of the work is done; for a total of 900 that is when done
    // reaches 300.
    window.progress = [&](int64_t done, int64_t total) {
      if (shotsWhileRunning == 0 && done * 3 >= total) {
        ++shotsWhileRunning;
        EXPECT_FALSE(window.btnInstall()->isEnabled());
        EXPECT_FALSE(window.edtPath()->isVisible()) << "the progress bar takes the folder row";
        // Neither way of closing interrupts the run.
        Click(window.btnExit());
        window.close();
        EXPECT_TRUE(window.isVisible());
        Shoot(window, Shot("running"));
      }
    };
    // The progress callbacks run before this click returns, so the counter can be checked right
    // after.
    Click(window.btnInstall());
    EXPECT_GT(shotsWhileRunning, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.btnInstall()->isEnabled());
    // The streamed text is evaluated only when the check fails, that is, when a box exists, so
    // boxes[0] is never read from an empty list.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    Shoot(window, Shot("finished"));

    // After a finished run, the same button closes the window; the wait allows up to 5 s for it to
    // hide.
    Click(window.btnInstall());
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
  }
  EXPECT_NE(GameFiles(), before);
  // The installed model must match the example's source file byte for byte.
  std::ifstream source(std::string(KINDREL_SOURCE_DIR) +
                           "/examples/sample-mod/files/models/oceanic/oceanic.dff",
                       std::ios::binary);
  EXPECT_EQ(dir.ReadFile("game/models/oceanic/oceanic.dff"),
            std::string(std::istreambuf_iterator<char>(source), {}));
  ASSERT_TRUE(std::filesystem::exists(uninstaller));
  const auto accounts =
      registry.GetKeyNames(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas");
  // One account subkey is expected for the single game folder.
  ASSERT_EQ(accounts.size(), 1u) << "the folder's account";
  // A vehicle mod is recorded under the vehicle it replaced.
  const std::string models = "SOFTWARE\\Fennwick\\GTA San Andreas\\" + accounts[0] + "\\Models";
  // Exactly one replaced-vehicle subkey, carrying the ID the example mod records.
  EXPECT_EQ(registry.GetKeyNames(RootKey::LocalMachine, models), std::vector<std::string>{"467"});
  EXPECT_EQ(registry.ReadString(RootKey::LocalMachine, models + "\\467", "ID"), "9494");

  {
    // The uninstaller the install left behind now runs as the program.
    auto run = Open(uninstaller);
    ObservedWindow &window = run->window;
    EXPECT_FALSE(window.btnTypeInstall()->isVisible());
    EXPECT_FALSE(window.btnRPM()->isVisible()) << "the vehicle was chosen at the install";
    Shoot(window, Shot("uninstaller"));
    // The first click uninstalls with no message box; the second closes the window.
    Click(window.btnInstall());
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    Click(window.btnInstall());
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
  }
  // Uninstalling restores the same files and folders, removes the uninstaller itself and deletes
  // the model record.
  EXPECT_EQ(GameFiles(), before);
  EXPECT_EQ(dir.Folders("game"), folders);
  EXPECT_FALSE(std::filesystem::exists(uninstaller));
  EXPECT_TRUE(registry.GetKeyNames(RootKey::LocalMachine, models).empty()) << "the record goes";
}

TEST_P(MainWindow, AModWithoutVehicleOrUploaderShowsNoEmptyFrames) {
  // Builds a package in the test: one description record and one copy step, with no vehicle and no
  // uploader.
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Plain mod", "No vehicle."));
  writer.AddStepRecord(1, TestBodies::Copy({{"data\\plain.txt", "plain"}}));
  PackageBody image;
  // The body is a script stub written ahead of the packed records.
  image.Bytes("#!/bin/false\n");
  // Write returns an empty string on success and an error text otherwise.
  ASSERT_EQ(writer.Write(dir.PathOf("plain.run"), image), "");
  auto run = Open(dir.PathOf("plain.run"));
  ObservedWindow &window = run->window;
  EXPECT_FALSE(window.btnRPM()->isVisible());
  EXPECT_FALSE(window.imgSpotlight()->isVisible()) << "no light on an empty place";
  // The author frame counts as absent when it is hidden or collapsed to zero height.
  EXPECT_TRUE(window.imgAutorFrame()->isHidden() || window.imgAutorFrame()->height() == 0);
  EXPECT_TRUE(window.imgUploaderFrame()->isHidden());
  // Nor does the art drawn around a frame stay behind in its place.
  for (QWidget *frame : {static_cast<QWidget *>(window.imgUploaderFrame()),
                         static_cast<QWidget *>(window.imgAutorFrame())}) {
    // Only hidden frames are checked; a shown frame may keep its surrounding art.
    if (!frame->isHidden())
      continue;
    // Any label with a picture that overlaps a hidden frame's place must be hidden as well.
    for (const QLabel *label : window.findChildren<QLabel *>()) {
      if (label != frame && !label->pixmap().isNull() &&
          label->geometry().intersects(frame->geometry())) {
        // isVisibleTo judges visibility relative to the window, not to the screen.
        EXPECT_FALSE(label->isVisibleTo(&window)) << "a frame's art shows without its frame";
      }
    }
  }
  Shoot(window, Shot("plain"));
}

TEST_P(MainWindow, TheHintOfAnEmptyPathReadsOnItsDarkTexture) {
  auto run = Open(dir.PathOf("oceanic.run"));
  const QList<QLineEdit *> edits = run->window.findChildren<QLineEdit *>();
  // The path field is expected to be the window's only line edit.
  ASSERT_EQ(edits.size(), 1);
  const QColor hint = edits[0]->palette().color(QPalette::PlaceholderText);
  // Lightness is scaled by alpha, so a faint light hint fails: lightness 200 at alpha 0.6 gives
  // 120 and passes, while at alpha 0.4 it gives 80 and fails.
  EXPECT_GT(hint.lightness() * hint.alphaF(), 100) << hint.name(QColor::HexArgb).toStdString();
}

// Every MainWindow test runs once per language.
INSTANTIATE_TEST_SUITE_P(Languages, MainWindow, testing::Values("EN", "RU", "DE"));

// A fixture of its own, instantiated in English only, because its checks compare English and
// German captions.
class MainWindowControls : public MainWindow {};

TEST_P(MainWindowControls, LanguageButtonDragAndScreenshots) {
  auto run = Open(dir.PathOf("oceanic.run"));
  TfrmMain &window = run->window;

  // The picker is modal: its row is clicked once it shows.
  QTimer::singleShot(0, [] {
    // The language picker is found as the active modal widget; row 2 must select DE, as the checks
    // after the click expect.
    auto *picker = dynamic_cast<TfrmLanguage *>(QApplication::activeModalWidget());
    ASSERT_NE(picker, nullptr);
    Shoot(*picker, "language-picker");
    picker->LanguageClick(2);
  });
  Click(window.imgLang());
  EXPECT_EQ(window.imgLang()->Caption(), "DE");
  EXPECT_EQ(window.btnInstall()->Caption(), "Installieren");
  // The choice is written back to the registry where SetUp stored the first language.
  EXPECT_EQ(registry.ReadString(RootKey::CurrentUser, "Fennwick", "Language"), "DE");

  const QPoint start = window.pos();
  // A press, move and release on the window drags it by the pointer's offset: (530, 600) minus
  // (500, 590) is (30, 10).
  QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(500, 590));
  QTest::mouseMove(&window, QPoint(530, 600));
  QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(530, 600));
  EXPECT_EQ(window.pos() - start, QPoint(30, 10));

  // A screenshot of the strip opens in a viewer.
  window.NbImageScroll()->fPicture(1);
  QTRY_VERIFY_WITH_TIMEOUT(window.Viewer(0)->isVisible() || window.Viewer(1)->isVisible(), 2000);
  TfrmScrinShot *viewer = window.Viewer(0)->isVisible() ? window.Viewer(0) : window.Viewer(1);
  // The whole screenshot, not the strip's small one; its buttons' art came
  // when it opened.
  EXPECT_EQ(window.Controller().Viewers.ViewerA.Picture.size(), QSize(640, 400));
  EXPECT_EQ(viewer->btnExit()->size(), QSize(34, 32));
  EXPECT_EQ(viewer->next()->size(), QSize(100, 89));
  // Gives the viewer 700 ms of events before the picture is taken.
  QTest::qWait(700);
  Shoot(*viewer, "viewer");
}

TEST_P(MainWindowControls, AFolderAnotherRunHoldsIsRefusedAndTheWindowStaysReady) {
  PosixFileSystem files;
  // A lock taken first on the same folder path, written with its trailing slash as the browse
  // answer gives it.
  GameFolderLock other(files, dir.PathOf("game") + "/");
  ASSERT_TRUE(other.Acquire());
  const Files before = GameFiles();
  auto run = Open(dir.PathOf("oceanic.run"));
  TfrmMain &window = run->window;
  Click(window.btnOpen());
  Click(window.btnInstall());
  // The refusal shows as exactly one message box with the busy-folder text, and the window stays
  // usable and untouched.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, GuardedStart::FolderBusy);
  EXPECT_TRUE(window.btnInstall()->isEnabled());
  EXPECT_TRUE(window.edtPath()->isVisible()) << "still Ready";
  EXPECT_EQ(window.btnInstall()->Caption(), "Install");
  EXPECT_EQ(GameFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(English, MainWindowControls, testing::Values("EN"));

} // namespace
} // namespace kindrel
