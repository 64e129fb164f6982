/*
 * Feeds SteamLibraryFolders::Parse text in a nested layout of quoted keys and blocks, and checks
 * the folder paths it returns. One layout has numbered blocks holding a "path" key in any case.
 * The older layout has numbered keys holding the path itself, while named keys are skipped.
 * Escapes and // comments are honoured, trailing slashes are dropped, a repeated folder appears
 * once, text cut off keeps what came before, and empty input gives no folders.
 */
#include "platform/posix/SteamLibraryFolders.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(SteamLibraryFoldersTest, ReadsTheLibrariesOfEachLayout) {
  using Folders = std::vector<std::string>;
  struct Case {
    const char *name;
    std::string text;
    Folders expected;
  } const cases[] = {
      {"current layout, with apps and a label",
       R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/p/.local/share/Steam"
		"label"		""
		"contentid"		"123"
		"apps"
		{
			"12120"		"4700000000"
		}
	}
	"1"
	{
		"Path"		"/mnt/games/SteamLibrary/"
		"apps" { }
	}
})",
       {"/home/p/.local/share/Steam", "/mnt/games/SteamLibrary"}},
      {"older layout: numbers name the folders",
       R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1700000000"
	"ContentStatsID"		"-42"
	"1"		"/media/disk/Steam"
})",
       {"/media/disk/Steam"}},
      {"escapes and comments",
       "// a comment \"path\" \"/not/this\"\n\"0\" { \"path\" \"/srv/my \\\"lib\\\\\" }",
       {"/srv/my \"lib\\"}},
      {"a folder listed twice is taken once",
       R"("0" { "path" "/a" } "1" { "path" "/a/" })",
       {"/a"}},
      {"damage: what comes before it is kept",
       "\"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/b",
       {"/a"}},
      {"empty", "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SteamLibraryFolders::Parse(c.text), c.expected);
  }
}

} // namespace
} // namespace kindrel
