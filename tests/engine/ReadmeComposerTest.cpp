/*
 * ReadmeComposer writes readme.txt and a URL shortcut into the game path. It draws on the
 * manager's data config and on the steps listed under ALL in ManualSteps. TitledStep is an action
 * that gives only a title and one readme line. Compose runs Prepare, AddSteps and Finalize in that
 * order, checks the UTF-8 byte order mark and returns the text after it.
 */
#include "engine/ReadmeComposer.h"
#include "engine/TVxAction.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

class TitledStep : public TVxAction {
public:
  TitledStep(std::string id, std::string title, std::string line)
      : title_(std::move(title)), line_(std::move(line)) {
    SetComponentID(std::move(id));
  }
  std::string GetDiscriptionAction() override { return title_; }
  // Appends to the manager's list, so ActionManager must be set before the composer asks for the
  // line.
  void WriteToReadme() override { ActionManager()->ReadmeLines.push_back(line_); }

private:
  std::string title_, line_;
};

class Readme : public testing::Test {
protected:
  void SetUp() override {
    manager.CurrentLanguage("EN");
    manager.GamePath(dir.Path());
    manager.SiteUrl = "https://site.example/";
  }

  std::string Compose() {
    ReadmeComposer composer(manager);
    composer.Prepare();
    composer.AddSteps();
    composer.Finalize();
    std::string text = dir.ReadFile("readme.txt");
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    return text.substr(3);
  }

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;
  TVxActionManager manager{files, dialogs};
  // The line between sections: 61 dashes and CRLF.
  const std::string sep = std::string(61, '-') + "\r\n";
};

TEST_F(Readme, ListsTheStepsInFirstUseOrderAndThePeopleBehindTheMod) {
  TitledStep copy("N1", "Copying files:", "copy line"), edit("N6", "Edit lines:", "edit line");
  copy.ActionManager(&manager);
  edit.ActionManager(&manager);
  manager.DataConfig.WriteString("MOD_DESCRIPTION", "MOD_NAME", "Oceanic");
  // DESCRIPTION is stored as hex of its bytes and comes out decoded, with its CRLF kept.
  manager.DataConfig.WriteString("MOD_DESCRIPTION", "DESCRIPTION",
                                 "4C696E6520310D0A4C696E652032"); // "Line 1\r\nLine 2"
  manager.DataConfig.WriteString("AUTOR_DESCRIPTION", "AUTOR_NAME", "Ann");
  manager.DataConfig.WriteString("AUTOR_DESCRIPTION", "AUTOR_WEB", "ann.example");
  manager.DataConfig.WriteString("UPLOADER_DESCRIPTION", "UPLOADER_NAME", "Bob");
  // N6 is written first and so becomes step 1, although N1 follows it.
  manager.ManualSteps.WriteString("ALL", "N6", "N6");
  manager.ManualSteps.WriteString("ALL", "N1", "N1");

  EXPECT_EQ(Compose(), "Oceanic\r\n" + sep + "Line 1\r\nLine 2\r\n" + sep +
                           "Installation instructions:\r\n" + sep +
                           "1) Edit lines:\r\nedit line\r\n" + sep +
                           "2) Copying files:\r\ncopy line\r\n" + sep + sep +
                           "Author:Ann\r\nauthor`s site:ann.example\r\n"
                           "Was added to the site by user:Bob\r\n" +
                           sep + "This modification was downloaded from Fennwick website\r\n");
}

TEST_F(Readme, WithoutStepsOrDescriptionTheHeadingMeetsTwoSeparators) {
  // An empty name gives an empty first line. With no steps, the instructions heading is followed
  // by its own separator and two more.
  manager.DataConfig.WriteString("MOD_DESCRIPTION", "DESCRIPTION", "");
  EXPECT_EQ(Compose(), "\r\n" + sep + "Installation instructions:\r\n" + sep + sep + sep +
                           "This modification was downloaded from Fennwick website\r\n");
}

TEST_F(Readme, ASecondRunReplacesTheReadmeAndKeepsOneShortcutLine) {
  Compose();
  // Cleared so the second run starts without the lines of the first.
  manager.ReadmeLines.clear();
  manager.SiteUrl = "https://other.example/";
  Compose();
  // The shortcut is rewritten with the new URL, not appended to.
  EXPECT_EQ(dir.ReadFile("Fennwick.url"), "[InternetShortcut]\r\nURL=https://other.example/\r\n");
}

} // namespace
} // namespace kindrel
