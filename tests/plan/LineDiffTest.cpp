/*
 * Checks LineDiff::Unified against whole expected unified-diff strings, headers and hunk ranges
 * included, for a table of cases: no change, one changed line, changes far apart and close
 * together, an insertion, and diffs from and to an empty list. Each case runs under a trace that
 * names it.
 */
#include "plan/LineDiff.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;

// Builds n lines "l1" to "ln", so line k of the list reads "lk"; an n of zero or less gives an
// empty list.
Lines Numbered(int n) {
  Lines lines;
  for (int i = 1; i <= n; ++i)
    lines.push_back("l" + std::to_string(i));
  return lines;
}

// The output of diff -u for the same lines, hunk headers included.
TEST(LineDiff, PrintsHunksAsDiffDoes) {
  struct Case {
    const char *what;
    Lines before, after;
    std::string diff;
  };
  Lines changed = Numbered(10);
  changed[4] = "five";
  Lines twoApart = Numbered(20);
  twoApart[1] = "two";
  twoApart[17] = "eighteen";
  Lines near = Numbered(12);
  near[3] = "four";
  near[8] = "nine";
  Lines inserted = Numbered(4);
  inserted.insert(inserted.begin() + 2, "new");
  const Case cases[] = {
      {"no change", Numbered(5), Numbered(5), ""},
      {"one line", Numbered(10), changed,
       "--- a/f\n+++ b/f\n@@ -2,7 +2,7 @@\n l2\n l3\n l4\n-l5\n+five\n l6\n l7\n l8\n"},
      {"two hunks", Numbered(20), twoApart,
       "--- a/f\n+++ b/f\n@@ -1,5 +1,5 @@\n l1\n-l2\n+two\n l3\n l4\n l5\n"
       "@@ -15,6 +15,6 @@\n l15\n l16\n l17\n-l18\n+eighteen\n l19\n l20\n"},
      {"changes close together share a hunk", Numbered(12), near,
       "--- a/f\n+++ b/f\n@@ -1,12 +1,12 @@\n l1\n l2\n l3\n-l4\n+four\n l5\n l6\n l7\n l8\n"
       "-l9\n+nine\n l10\n l11\n l12\n"},
      {"insertion", Numbered(4), inserted,
       "--- a/f\n+++ b/f\n@@ -1,4 +1,5 @@\n l1\n l2\n+new\n l3\n l4\n"},
      {"from nothing", {}, {"a"}, "--- a/f\n+++ b/f\n@@ -0,0 +1 @@\n+a\n"},
      {"to nothing", {"a", "b"}, {}, "--- a/f\n+++ b/f\n@@ -1,2 +0,0 @@\n-a\n-b\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineDiff::Unified(c.before, c.after, "f"), c.diff);
  }
}

} // namespace
} // namespace kindrel
