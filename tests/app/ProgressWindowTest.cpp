// The toolbar's progress window end to end: the download from a server of
// the test's own, the Retry/Cancel box, the signature check with
// certificates made for the test, and what is started.
#include "EventLoopWait.h"

#include "app/QtUiDispatch.h"
#include "app/TfrmProgress.h"
#include "app/TkoLang.h"
#include "app/TkoLangManager.h"
#include "controls/KindrelSkins.h"
#include "platform/posix/OsslCodeSigning.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixShell.h"
#include "run/MainWindowPhrases.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSigning.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>

#include <cstdlib>
#include <filesystem>

namespace kindrel {
namespace {

// The same common name goes into the signing certificate and into settings.ToolbarPublisher, so a
// correctly signed file matches.
constexpr const char *Publisher = "Fennwick Test Publisher";

// The real shell, except that what it would open is only written down.
class RecordingShell : public PosixShell {
public:
  // Records the target and reports success without opening anything.
  bool OpenDocument(const std::string &target) override {
    opened.push_back(target);
    return true;
  }
  std::vector<std::string> opened;
};

class ProgressWindowTest : public testing::Test {
protected:
  void SetUp() override {
    // TMPDIR points at this folder, so the downloader's files land inside the test's directory.
    dir.MakeFolder("tmp");
    // A test certificate authority, and a publisher certificate issued by it; OsslCodeSigning
    // trusts only that authority.
    authority = signing.Authority("Kindrel Test CA");
    publisher = signing.Publisher(std::string("/CN=") + Publisher, authority);
    codeSigning = std::make_unique<OsslCodeSigning>(authority);
    // Each language is registered with the manager, so ChangeLanguage can select it.
    for (TkoLang *language : {&ru, &en, &de})
      language->LangManager(&languages);
    // The site URL points at the test server's root, where the toolbar paths are served.
    settings.SiteUrl = server.Url("/");
    settings.ToolbarPublisher = Publisher;
    settings.ToolbarCaFile = authority;
  }

  // Shows the window in a language and waits until it has closed the main
  // window (and its downloader has no worker left).
  TfrmProgress &Run(const std::string &language) {
    // The language is chosen before the window is built, so the window is built in that language.
    languages.ChangeLanguage(language);
    // Each call replaces the previous window, destroying it.
    window = std::make_unique<TfrmProgress>(shell, files, *codeSigning, dispatch, dialogs,
                                            languages, settings);
    window->CloseMainWindow = [this] { ++closed; };
    window->show();
    // The wait also requires an idle downloader, so a worker still finishing cannot act after the
    // checks.
    EXPECT_TRUE(WaitUntil([&] { return closed > 0 && !window->VxDownloader1.Busy(); }));
    return *window;
  }
  // The minimal program, signed with the publisher certificate.
  std::string SignedProgram() { return signing.Signed(TestSigning::MinimalProgram(), publisher); }
  std::vector<std::string> RequestedPaths() {
    std::vector<std::string> paths;
    for (const auto &request : server.Requests())
      paths.push_back(request.path);
    return paths;
  }

  TempDir dir;
  // ScopedEnv uses dir, so it is declared after it; TMPDIR stays set for the fixture's lifetime.
  ScopedEnv temp{"TMPDIR", dir.PathOf("tmp")};
  TestSigning signing{dir};
  std::string authority;
  std::string publisher;
  TestHttpServer server;
  PosixFileSystem files;
  RecordingShell shell;
  std::unique_ptr<OsslCodeSigning> codeSigning;
  QtUiDispatch dispatch;
  FakeDialogs dialogs;
  TkoLangManager languages;
  TkoLang ru{"RU", "Русский", MainWindowPhrases("RU")};
  TkoLang en{"EN", "English", MainWindowPhrases("EN")};
  TkoLang de{"DE", "Deutsch", MainWindowPhrases("DE")};
  Settings settings;
  int closed = 0;
  // Declared last, so it is destroyed first, before the members it refers to.
  std::unique_ptr<TfrmProgress> window;
};

TEST_F(ProgressWindowTest, AnInstallerSignedForThePublisherIsStartedOnce) {
  const std::string program = SignedProgram();
  const struct {
    const char *language, *path;
  } cases[] = {{"RU", "/toolbar/RU"}, {"DE", "/toolbar/EN"}, {"EN", "/toolbar/EN"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    server.Serve(c.path, {program});
    // The request count before the run, so exactly one new request can be checked.
    const size_t requests = server.Requests().size();
    shell.opened.clear();
    closed = 0;
    TfrmProgress &progress = Run(c.language);
    const std::string downloaded = progress.VxDownloader1.FileName;
    EXPECT_EQ(RequestedPaths().size(), requests + 1);
    EXPECT_EQ(RequestedPaths().back(), c.path);
    // The downloaded file is opened exactly once, and nothing else is opened.
    EXPECT_EQ(shell.opened, std::vector<std::string>{downloaded});
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.Position(), 100);
    EXPECT_TRUE(dialogs.boxes.empty());
    // Downloaded into a folder of its own under the temporary folder.
    EXPECT_EQ(downloaded.rfind(dir.PathOf("tmp/kindrel-"), 0), 0u) << downloaded;
    EXPECT_EQ(std::filesystem::path(downloaded).filename(), "toolbar.exe");
    EXPECT_TRUE(std::filesystem::exists(downloaded));
  }
}

TEST_F(ProgressWindowTest, AnErrorThenRetryStartsTheInstallerOnce) {
  TestHttpServer::Resource flaky{SignedProgram()};
  // The resource fails its first request, then serves the program.
  flaky.failures = 1;
  server.Serve("/toolbar/EN", flaky);
  // The fake dialog answers the single error box with Retry.
  dialogs.answers = {MessageResult::Retry};
  TfrmProgress &progress = Run("EN");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].caption, "Error!");
  EXPECT_EQ(dialogs.boxes[0].text,
            "To install the toolbar active Internet connection is required...");
  EXPECT_EQ(dialogs.boxes[0].buttons, MessageButtons::RetryCancel);
  EXPECT_EQ(RequestedPaths(), (std::vector<std::string>{"/toolbar/EN", "/toolbar/EN"}));
  EXPECT_EQ(shell.opened, std::vector<std::string>{progress.VxDownloader1.FileName});
  EXPECT_EQ(closed, 1);
  // No finish is left marked to skip once the retry has completed.
  EXPECT_FALSE(progress.SkipNextFinish);
}

TEST_F(ProgressWindowTest, CancelAfterAnErrorClosesWithoutStarting) {
  dialogs.answers = {MessageResult::Cancel};
  // No resource is served, so the only request fails and Cancel ends the run.
  TfrmProgress &progress = Run("RU"); // the server has nothing to give
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].caption, "Ошибка!");
  EXPECT_EQ(dialogs.boxes[0].text, "Для установки тулбара необходимо соединение с интернетом...");
  EXPECT_EQ(RequestedPaths(), std::vector<std::string>{"/toolbar/RU"});
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_EQ(closed, 1) << "the failed worker's finish is no second close";
  EXPECT_FALSE(progress.isVisible());
  EXPECT_FALSE(progress.SkipNextFinish);
}

TEST_F(ProgressWindowTest, AFileThatFailsTheCheckIsDeletedAndNeverStarted) {
  const std::string program = TestSigning::MinimalProgram();
  std::string tampered = SignedProgram();
  // One byte of the signed file is overwritten, so the signature no longer matches the contents.
  tampered[0x200] = char(0x90);
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"unsigned", program},
      {"signed for somebody else",
       signing.Signed(program, signing.Publisher("/CN=Somebody Else", authority))},
      {"changed after signing", tampered},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/toolbar/EN", {c.bytes});
    closed = 0;
    TfrmProgress &progress = Run("EN");
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(progress.isVisible());
    // Both the rejected file and the folder made for it are removed.
    EXPECT_FALSE(std::filesystem::exists(progress.VxDownloader1.FileName));
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::path(progress.VxDownloader1.FileName).parent_path()));
  }
}

// The window's pictures in the three languages; written where
// KINDREL_SHOT_DIR points, when it is set, to be looked at.
TEST_F(ProgressWindowTest, TheGaugeShowsItsPercentageWhole) {
  const char *shots = std::getenv("KINDREL_SHOT_DIR");
  for (const char *language : {"EN", "RU", "DE"}) {
    languages.ChangeLanguage(language);
    TfrmProgress progress(shell, files, *codeSigning, dispatch, dialogs, languages, settings);
    // The window is exactly the gauge's size.
    EXPECT_EQ(progress.size(), QSize(TfrmProgress::GaugeWidth, TfrmProgress::GaugeHeight));
    for (const int position : {0, 45, 100}) {
      // Calls the progress handler directly, with no download running.
      progress.VxDownloader1Progress(&progress.VxDownloader1, position);
      const QImage image = progress.grab().toImage();
      EXPECT_EQ(image.size(), progress.size());
      // Above the text: the fill ends where the position says, inside the
      // one-pixel frame.
      const int fillEnd = 1 + (TfrmProgress::GaugeWidth - 2) * position / 100;
      // Position 0 has no fill, and at 100 there is no unfilled pixel, so each check is skipped at
      // its end of the range.
      if (position > 0) {
        EXPECT_EQ(image.pixelColor(fillEnd - 1, 2), KindrelSkins::AccentColor) << position;
      }
      if (position < 100) {
        EXPECT_NE(image.pixelColor(fillEnd + 1, 2), KindrelSkins::AccentColor) << position;
      }
      // Pictures are written only when the variable is set.
      if (shots != nullptr) {
        std::filesystem::create_directories(shots);
        image.save(QString::fromStdString(std::string(shots) + "/progress-" + language + "-" +
                                          std::to_string(position) + ".png"));
      }
    }
    // The box a failed download shows, as a Qt box would show it, only to
    // be looked at.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(languages.rLng(28)),
                    QString::fromStdString(languages.rLng(27)),
                    QMessageBox::Retry | QMessageBox::Cancel);
    if (shots != nullptr)
      box.grab().save(
          QString::fromStdString(std::string(shots) + "/error-box-" + language + ".png"));
  }
}

} // namespace
} // namespace kindrel
