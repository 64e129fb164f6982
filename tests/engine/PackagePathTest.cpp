/*
 * Runs a table of package paths through IsSafeRelative. Relative paths with either separator and
 * dots inside names pass. Empty, rooted, drive-letter and colon-bearing paths are refused, and so
 * is any ".." component, even one that ends the path.
 */
#include "engine/PackagePath.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(PackagePath, AcceptsOnlyPathsThatStayInsideTheFolder) {
  struct Case {
    const char *path;
    bool safe;
  };
  const Case cases[] = {
      {"models\\gta3.img", true},
      {"data/handling.cfg", true},
      {"a..b\\c..", true}, // dots inside names are fine
      {"readme.txt", true},
      {"", false},
      {"\\etc\\passwd", false},
      {"/etc/passwd", false},
      {"C:\\Windows\\win.ini", false},
      {"c:relative", false},
      {"file.txt:stream", false},
      {"..", false},
      {"..\\outside.txt", false},
      {"data\\..\\..\\outside.txt", false},
      {"data/../../outside.txt", false},
      {"data\\..", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PackagePath::IsSafeRelative(c.path), c.safe) << c.path;
}

} // namespace
} // namespace kindrel
