/*
 * Exercises the test helpers that the other suites build on. TempDir creates, reads and lists
 * files and folders under /tmp and removes the whole tree when it goes out of scope. FakeDialogs
 * records every message box and folder browser call and answers each one from values the test has
 * queued.
 */
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kindrel {
namespace {

TEST(TempDirTest, HoldsFilesUntilItGoesAway) {
  // The path is kept outside the scope so that its removal can be checked after the destructor has
  // run.
  std::string path;
  {
    TempDir dir;
    path = dir.Path();
    // rfind at position 0 is a prefix test. The trailing separator lets relative names be appended
    // directly.
    EXPECT_EQ(path.rfind("/tmp/", 0), 0u);
    EXPECT_EQ(path.back(), '/');
    // Backslashes become nested folders, as the forward-slash read below shows. The explicit
    // length keeps the embedded NUL byte.
    dir.WriteFile("a\\b\\c.bin", std::string("\0\x01\xFF", 3));
    dir.WriteFile("top.txt", "top");
    dir.MakeFolder("empty");
    EXPECT_EQ(dir.ReadFile("a/b/c.bin"), std::string("\0\x01\xFF", 3));
    // Snapshot lists files only, keyed by their path relative to the root with forward slashes, so
    // the empty folder appears only in Folders.
    EXPECT_EQ(dir.Snapshot(),
              (std::map<std::string, std::string>{{"a/b/c.bin", std::string("\0\x01\xFF", 3)},
                                                  {"top.txt", "top"}}));
    // With an argument, keys are relative to that subfolder, so a/b/c.bin becomes b/c.bin.
    EXPECT_EQ(dir.Snapshot("a"),
              (std::map<std::string, std::string>{{"b/c.bin", std::string("\0\x01\xFF", 3)}}));
    EXPECT_EQ(dir.Folders(), (std::set<std::string>{"a", "a/b", "empty"}));
    EXPECT_THROW(dir.ReadFile("missing"), std::runtime_error);
    // A folder without write access must not keep it from being removed.
    ASSERT_EQ(::chmod(dir.PathOf("a/b").c_str(), 0500), 0);
  }
  struct stat st {};
  // stat failing shows the destructor removed the whole tree, including the folder made read-only
  // above.
  EXPECT_NE(::stat(path.c_str(), &st), 0);
}

TEST(FakeDialogsTest, RecordsBoxesAndAnswersFromTheScript) {
  FakeDialogs dialogs;
  dialogs.answers = {MessageResult::Yes, MessageResult::Cancel};
  EXPECT_EQ(dialogs.MessageBox("Q", "Sure?", MessageIcon::Question, MessageButtons::YesNo, false),
            MessageResult::Yes);
  EXPECT_EQ(
      dialogs.MessageBox("Q", "Again?", MessageIcon::Question, MessageButtons::OkCancel, true),
      MessageResult::Cancel);
  // Both scripted answers are used up by now, and this box still returns Ok.
  EXPECT_EQ(dialogs.MessageBox("Error!", "Failed", MessageIcon::Error, MessageButtons::Ok, true),
            MessageResult::Ok);
  // Every call is recorded whatever its answer, in call order.
  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_EQ(dialogs.boxes[1].text, "Again?");
  EXPECT_EQ(dialogs.boxes[1].buttons, MessageButtons::OkCancel);
  EXPECT_TRUE(dialogs.boxes[2].taskModal);
  EXPECT_EQ(dialogs.boxes[2].icon, MessageIcon::Error);
  EXPECT_EQ(dialogs.boxes[2].caption, "Error!");

  // With no browseAnswer set, the browser answers nullopt as if cancelled, and the call is still
  // logged.
  EXPECT_EQ(dialogs.BrowseForFolder("Pick", "/games/", ""), std::nullopt);
  dialogs.browseAnswer = "/games/sa/";
  EXPECT_EQ(dialogs.BrowseForFolder("Pick", "/games/", ""), "/games/sa/");
  ASSERT_EQ(dialogs.browsers.size(), 2u);
  EXPECT_EQ(dialogs.browsers[0].initialFolder, "/games/");
}

} // namespace
} // namespace kindrel
