/*
 * Checks the phrase lookup of a language table given as a list of lines. A lookup finds the
 * "[CODE]" header line, ignoring letter case, and reads the line that many positions below it,
 * whatever key that line carries. It returns the text after the first '=', or the whole line when
 * there is none, with a literal backslash-n turned into a line break. An unknown language, or a
 * position past the table, gives an empty string.
 */
#include "engine/TVxLangSource.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TVxLangSource Table(std::vector<std::string> lines) {
  TVxLangSource source;
  source.LangList(std::move(lines));
  return source;
}

struct PhraseCase {
  const char *name;
  int number;
  const char *language;
  const char *expected;
};

class PhraseLookup : public testing::TestWithParam<PhraseCase> {};

TEST_P(PhraseLookup, FindsThePhraseByPosition) {
  const TVxLangSource source = Table({
      "[EN]",                       // 0
      "1=Error!",                   // 1
      "2=First line\\nsecond line", // 2
      "[RU]",                       // 3
      "1=Ошибка!",                  // 4
      "2=",                         // 5
      "",                           // 6: an empty line still counts
      "3=a=b",                      // 7
      "no equals sign",             // 8
      "5=ends in \\",               // 9
      "6=C:\\temp",                 // 10
  });
  const PhraseCase &c = GetParam();
  EXPECT_EQ(source.rLangPhrase(c.number, c.language), c.expected);
}

// The last argument names each instance after its case, so a failure reports the case name rather
// than an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseLookup,
    testing::Values(
        PhraseCase{"first", 1, "EN", "Error!"}, PhraseCase{"lower_case_code", 1, "en", "Error!"},
        PhraseCase{"line_break", 2, "EN", "First line\nsecond line"},
        PhraseCase{"unknown_language", 1, "DE", ""}, PhraseCase{"cyrillic", 1, "RU", "Ошибка!"},
        PhraseCase{"empty_value", 2, "RU", ""}, PhraseCase{"empty_line_counts", 3, "RU", ""},
        PhraseCase{"first_equals_only", 4, "RU", "a=b"},
        PhraseCase{"whole_line_without_equals", 5, "RU", "no equals sign"},
        PhraseCase{"trailing_backslash_kept", 6, "RU", "ends in \\"},
        PhraseCase{"other_backslash_kept", 7, "RU", "C:\\temp"},
        // A short block runs on into the block below it.
        PhraseCase{"runs_into_next_block", 3, "EN", "[RU]"},
        PhraseCase{"past_the_end", 11, "RU", ""},
        PhraseCase{"number_zero_is_header", 0, "EN", "[EN]"}),
    [](const auto &info) { return std::string(info.param.name); });

// The setter replaces the lines instead of appending to them, so the table keeps two lines and the
// new value wins.
TEST(TVxLangSource, SettingTheListReplacesTheTable) {
  TVxLangSource source = Table({"[EN]", "1=old"});
  source.LangList({"[EN]", "1=new"});
  EXPECT_EQ(source.rLangPhrase(1, "EN"), "new");
  EXPECT_EQ(source.LangList().size(), 2u);
}

} // namespace
} // namespace kindrel
