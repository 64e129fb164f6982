// The platform helpers of the main window: the folder browser's status line
// and OK rule, the taskbar progress it signals, and the application object
// that keeps the event loop alive through an error.
#include "app/FolderBrowser.h"
#include "app/KindrelApplication.h"
#include "app/LauncherProgress.h"

#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kindrel {
namespace {

// Paths of up to 52 characters show whole. Longer ones keep 52 characters and gain "...", which
// makes 55; a path of 200 also shows as 55.
TEST(FolderBrowserStatus, LongPathsAreCutAfter52Characters) {
  const struct {
    int length;
    int shown;
  } cases[] = {{0, 0}, {51, 51}, {52, 52}, {53, 55}, {200, 55}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.length);
    const QString path(c.length, QLatin1Char('p'));
    const QString status = FolderBrowser::StatusLine(path);
    EXPECT_EQ(status.size(), c.shown);
    EXPECT_EQ(status.startsWith(path.left(52)), true);
    EXPECT_EQ(status.endsWith(QStringLiteral("...")), c.length > 52);
  }
  // Characters, not bytes: a Cyrillic path of 52 letters shows whole.
  const QString cyrillic(52, QChar(0x0416));
  EXPECT_EQ(FolderBrowser::StatusLine(cyrillic), cyrillic);
}

TEST(FolderBrowserStatus, TheChosenFolderEndsInOneSeparator) {
  // A separator is added only when none ends the path. A trailing backslash counts as one, so
  // "C:\GTA\" is kept as it is.
  EXPECT_EQ(FolderBrowser::WithSeparator("/games/sa"), "/games/sa/");
  EXPECT_EQ(FolderBrowser::WithSeparator("/games/sa/"), "/games/sa/");
  EXPECT_EQ(FolderBrowser::WithSeparator("C:\\GTA\\"), "C:\\GTA\\");
}

// Finds the accept-role button in the dialog's button box; gives nullptr if there is none.
QAbstractButton *OkButton(FolderBrowser &dialog) {
  auto *buttons = dialog.findChild<QDialogButtonBox *>();
  for (QAbstractButton *button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
      return button;
  return nullptr;
}

TEST(FolderBrowserOk, OnlyAFolderHoldingTheRequiredFileIsTaken) {
  TempDir dir;
  // The file is written in capitals while the dialog asks for "gta_sa.exe", so the test expects
  // the match to ignore case.
  dir.WriteFile("game/GTA_SA.EXE", "exe");
  dir.WriteFile("other/readme.txt", "text");
  QWidget owner;
  owner.setWindowTitle("Oceanic");
  for (const auto &[folder, acceptable] :
       {std::pair{std::string("game"), true}, std::pair{std::string("other"), false}}) {
    SCOPED_TRACE(folder);
    const QString path = QString::fromStdString(dir.PathOf(folder));
    FolderBrowser dialog(&owner, "Select folder", path, "gta_sa.exe");
    // Lets the dialog's selection signals update the status and the owner's caption before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.Status(), path + "/");
    EXPECT_EQ(owner.windowTitle(), path + "/") << "the caption follows the selection";
    EXPECT_EQ(dialog.Acceptable(path), acceptable);
    ASSERT_NE(OkButton(dialog), nullptr);
    EXPECT_EQ(OkButton(dialog)->isEnabled(), acceptable);
    // Accepting a folder that lacks the file leaves the result short of Accepted.
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, acceptable);
  }
  // Without a required file any folder is taken.
  FolderBrowser any(&owner, "Manual", QString::fromStdString(dir.PathOf("other")), "");
  EXPECT_TRUE(any.Acceptable(QString::fromStdString(dir.PathOf("other"))));
}

TEST(LauncherProgressSignal, CarriesTheFractionWhileTheRunGoesOn) {
  const struct {
    int64_t completed, total;
    double progress;
    bool visible;
  } cases[] = {{0, 0, 0.0, false},
               {0, 200, 0.0, true},
               {50, 200, 0.25, true},
               {200, 200, 1.0, false},
               {300, 200, 1.0, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.completed) + "/" + std::to_string(c.total));
    const QVariantMap properties = LauncherProgress::Properties(c.completed, c.total);
    EXPECT_DOUBLE_EQ(properties.value("progress").toDouble(), c.progress);
    EXPECT_EQ(properties.value("progress-visible").toBool(), c.visible);
  }
}

class Throwing : public QObject {
public:
  // Every event throws, so any delivery to this object fails.
  bool event(QEvent *) override { throw std::runtime_error("the archive is damaged"); }
};

TEST(ApplicationErrors, AnErrorInAnEventIsShownAndTheLoopGoesOn) {
  auto *application = dynamic_cast<KindrelApplication *>(QCoreApplication::instance());
  ASSERT_NE(application, nullptr);
  std::vector<std::string> shown;
  // The error hook is swapped for a recorder and restored before the checks, so later tests get
  // the original hook back.
  auto box = std::exchange(application->OnException,
                           [&](const std::string &what) { shown.push_back(what); });
  Throwing receiver;
  QEvent event(QEvent::User);
  // The thrown error is caught inside delivery, and sendEvent reports false instead of the error
  // escaping.
  EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &event));
  bool fired = false;
  // A zero-delay timer firing shows that the loop still dispatches after the error.
  QTimer::singleShot(0, [&] { fired = true; });
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired) << "the loop goes on";
  application->OnException = box;
  EXPECT_EQ(shown, std::vector<std::string>{"the archive is damaged"});
}

} // namespace
} // namespace kindrel
