// The folder browser where the game was looked for: where it opens, what
// its side bar lists, why Choose is greyed, and Qt's own texts in the
// window's language.
#include "app/FolderBrowser.h"
#include "app/QtTranslations.h"
#include "run/InstallStart.h"

#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kindrel {
namespace {

// Turns the fixture's std::string paths into QString, reading their bytes as UTF-8, so they
// compare directly with what the dialog returns.
QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// Finds the dialog's button box and reports whether its accept-role button is enabled. A dialog
// without such a button records a non-fatal failure and counts as greyed, so the calling test goes
// on to its other checks.
bool OkEnabled(FolderBrowser &dialog) {
  auto *buttons = dialog.findChild<QDialogButtonBox *>();
  for (QAbstractButton *button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
      return button->isEnabled();
  ADD_FAILURE() << "no OK button";
  return false;
}

// Builds one folder holding the required program, one holding only a differently named copy, one
// with neither, and a hidden folder. The request asks for the required program and lists the first
// two folders as places, with a note only on the second.
class FolderBrowserPlaces : public testing::Test {
protected:
  void SetUp() override {
    dir.WriteFile("game/gta_sa.exe", "MZ");
    dir.WriteFile("steam/gta-sa.exe", "MZ");
    dir.WriteFile("other/readme.txt", "text");
    dir.MakeFolder(".wine/drive_c");
    request.Caption = "Select folder";
    request.RequiredFile = "gta_sa.exe";
    request.LacksRequiredText = "в этой папке нет gta_sa.exe";
    // The places end in a slash, while the side bar test below expects URLs built from the paths
    // without it.
    request.Places = {{dir.PathOf("game/"), ""}, {dir.PathOf("steam/"), "holds gta-sa.exe"}};
  }

  TempDir dir;
  FolderRequest request;
};

TEST_F(FolderBrowserPlaces, TheSideBarListsHomeAndTheFoundFolders) {
  FolderBrowser dialog(nullptr, request);
  // Home comes first, then the places in the order the request lists them.
  EXPECT_EQ(dialog.sidebarUrls(), (QList<QUrl>{QUrl::fromLocalFile(QDir::homePath()),
                                               QUrl::fromLocalFile(Q(dir.PathOf("game"))),
                                               QUrl::fromLocalFile(Q(dir.PathOf("steam")))}));
  EXPECT_TRUE(dialog.filter() & QDir::Hidden) << "Wine prefixes and Steam live in hidden folders";

  // Copies named alike are told apart by the folder they sit in.
  QCoreApplication::processEvents();
  // Both places sit in the temp folder, so each label is that folder's name, a slash and the
  // place's own name. For example, a temp folder named t gives "t/game".
  const QString parent = QDir(Q(dir.Path())).dirName();
  EXPECT_EQ(dialog.SideBarText(1), parent + "/game");
  EXPECT_EQ(dialog.SideBarText(2), parent + "/steam");
}

// A trailing slash is ignored and the last two path parts are kept. A folder directly under the
// root gives its own name alone, and the root itself gives "/".
TEST(FolderBrowserPlaceLabel, NamesTheFolderAndTheOneItSitsIn) {
  const struct {
    QString folder, label;
  } cases[] = {
      {"/home/p/Games/Heroic/GTA San Andreas/", "Heroic/GTA San Andreas"},
      {"/home/p/.wine/drive_c/Program Files/Rockstar Games/GTA San Andreas",
       "Rockstar Games/GTA San Andreas"},
      {"/GTA/", "GTA"},
      {"/", "/"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FolderBrowser::PlaceLabel(c.folder), c.label) << c.folder.toStdString();
}

// An existing folder is opened as given. An empty string, or a folder that does not exist, falls
// back to the home folder.
TEST_F(FolderBrowserPlaces, ItOpensInTheProposedFolderOrElseAtHome) {
  const struct {
    std::string initial;
    QString opened;
  } cases[] = {
      {dir.PathOf("game/"), Q(dir.PathOf("game"))},
      {"", QDir::homePath()},
      {dir.PathOf("gone/"), QDir::homePath()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.initial);
    request.InitialFolder = c.initial;
    FolderBrowser dialog(nullptr, request);
    // Both sides are passed through QDir so that the same form of each path is compared.
    EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(c.opened).absolutePath());
  }
}

// An acceptable folder has an empty reason. A folder lacking the program shows the request's lack
// text. A listed place with a note shows that note instead of the lack text.
TEST_F(FolderBrowserPlaces, TheStatusSaysWhyChooseIsGreyed) {
  const struct {
    const char *folder;
    bool acceptable;
    QString reason;
  } cases[] = {
      {"game", true, ""},
      {"other", false, "в этой папке нет gta_sa.exe"},
      {"steam", false, "holds gta-sa.exe"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.folder);
    request.InitialFolder = dir.PathOf(c.folder);
    FolderBrowser dialog(nullptr, request);
    QCoreApplication::processEvents();
    EXPECT_EQ(OkEnabled(dialog), c.acceptable);
    EXPECT_EQ(dialog.Reason(), c.reason);
    // Whether or not Choose is greyed, the status line holds the folder's path ending in a slash.
    EXPECT_EQ(dialog.Status(), Q(dir.PathOf(c.folder)) + "/") << "the path stays in its line";
  }
}

// A folder the run would refuse whatever it holds is greyed with the run's
// own reason, not with the game's missing program.
TEST_F(FolderBrowserPlaces, AFolderTheRunRefusesIsGreyedWithItsReason) {
  // The folder's name contains a literal backslash, and "ga/me" is the folder that name would
  // reach if the backslash were read as a separator. Both hold the program, so a missing file
  // cannot be what greys the odd one.
  const std::string odd = dir.Path() + "ga\\me";
  std::filesystem::create_directories(odd);
  std::ofstream(odd + "/gta_sa.exe") << "MZ";
  dir.WriteFile("ga/me/gta_sa.exe", "MZ");
  // The refusal hook is handed each folder the dialog checks and answers with the run's German
  // refusal text.
  request.Refusal = [](const std::string &folder) {
    return InstallStart::FolderRefusal("DE", folder);
  };
  for (const std::string &folder : {odd, dir.PathOf("game")}) {
    SCOPED_TRACE(folder);
    request.InitialFolder = folder;
    FolderBrowser dialog(nullptr, request);
    QCoreApplication::processEvents();
    // The expected reason comes from the same call on the slash-ended path, the form the status
    // line uses.
    const std::string refusal = InstallStart::FolderRefusal("DE", folder + "/");
    // Only the folder with the backslash is refused; the plain game folder gives an empty refusal.
    EXPECT_EQ(refusal.empty(), folder != odd);
    EXPECT_EQ(OkEnabled(dialog), refusal.empty());
    EXPECT_EQ(dialog.Reason(), Q(refusal));
  }
}

// Loading a language replaces the earlier one, and loading EN also succeeds, after which the
// source text comes back untranslated.
TEST(QtOwnTranslations, TheDialogsSpeakTheWindowsLanguage) {
  const char *context = "QFileDialog";
  const char *source = "Look in:";
  QtTranslations translations;
  ASSERT_TRUE(translations.Load("RU")) << "qtbase_ru is installed with Qt's translations";
  const QString russian = QCoreApplication::translate(context, source);
  ASSERT_TRUE(translations.Load("DE"));
  const QString german = QCoreApplication::translate(context, source);
  EXPECT_NE(russian, source);
  EXPECT_NE(german, source);
  EXPECT_NE(russian, german) << "the German file replaced the Russian one";
  ASSERT_TRUE(translations.Load("EN"));
  EXPECT_EQ(QCoreApplication::translate(context, source), source);
}

} // namespace
} // namespace kindrel
