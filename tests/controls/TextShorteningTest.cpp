/*
 * Checks TextShortening::Shorten with a measure of 10 pixels per character, so widths read as
 * character counts and the three dots count toward the width.
 */
#include "controls/TextShortening.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// Every character 10 pixels wide, so the cases read as character counts.
int Measure(const QString &text) {
  // QString::size counts UTF-16 units, so each Cyrillic letter measures 10 pixels too.
  return int(text.size()) * 10;
}

struct ShortenCase {
  const char *name;
  const char *text;
  int maxWidth;
  const char *expected;
  bool shortened;
};

class Shortening : public testing::TestWithParam<ShortenCase> {};

TEST_P(Shortening, DropsCharactersAndEndsInDots) {
  const ShortenCase &c = GetParam();
  // Starts the flag opposite to the expected value, so the test proves Shorten writes it in both
  // directions.
  bool shortened = !c.shortened;
  EXPECT_EQ(TextShortening::Shorten(QString::fromUtf8(c.text), c.maxWidth, Measure, &shortened),
            QString::fromUtf8(c.expected));
  EXPECT_EQ(shortened, c.shortened);
}

// At 70 pixels 7 characters fit, giving four letters plus "..."; at 60 the Cyrillic name keeps
// three letters plus the dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shortening,
    testing::Values(ShortenCase{"fits", "Infernus", 80, "Infernus", false},
                    ShortenCase{"one_too_wide", "Infernus", 70, "Infe...", true},
                    ShortenCase{"much_too_wide", "Infernus", 50, "In...", true},
                    // Never below four characters, even when that does not fit.
                    ShortenCase{"stops_at_four", "Infernus", 10, "I...", true},
                    ShortenCase{"four_never_cut", "Mule", 10, "Mule", false},
                    ShortenCase{"cyrillic", "Грузовики", 60, "Гру...", true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kindrel
