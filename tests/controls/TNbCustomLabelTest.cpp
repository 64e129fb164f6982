/*
 * Checks how TNbCustomLabel wraps text and computes its scroll range, and how a ZephLabel reports
 * lines that do not fit, scrolls, and paints. It also checks that a ZephLabelColor switches colour
 * when the mouse enters and leaves.
 */
#include "controls/ControlResources.h"
#include "controls/ZephLabel.h"
#include "controls/ZephLabelColor.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// One wrap case; `name` becomes the test's suffix, and the width is given in characters, not
// pixels.
struct WrapCase {
  const char *name;
  const char *text;
  int widthInChars;
  bool wordWrap;
  std::vector<QString> expected;
};

class WrapText : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, BreaksBetweenWordsAtTheWidth) {
  const WrapCase &c = GetParam();
  // A monospaced font lets a width of N 'x' characters hold exactly N characters of any text.
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(12);
  const QFontMetrics metrics(mono);
  // With widthInChars 8, "one two" (7 characters) fits, but "one two three" (13) needs a second
  // line.
  const int w = metrics.horizontalAdvance(QString(c.widthInChars, QLatin1Char('x')));
  const QStringList lines =
      TNbCustomLabel::WrapText(QString::fromUtf8(c.text), metrics, w, c.wordWrap);
  EXPECT_EQ(std::vector<QString>(lines.begin(), lines.end()), c.expected);
}

// A word longer than the width is cut into width-sized pieces. With wordWrap off the text stays on
// one line, and empty text still yields one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapText,
    testing::Values(WrapCase{"fits", "one two", 10, true, {"one two"}},
                    WrapCase{"two_lines", "one two three", 8, true, {"one two", "three"}},
                    WrapCase{"line_feeds_kept", "a\nb c", 10, true, {"a", "b c"}},
                    WrapCase{"long_word_broken", "abcdefghij", 4, true, {"abcd", "efgh", "ij"}},
                    WrapCase{"no_word_wrap", "one two three", 8, false, {"one two three"}},
                    WrapCase{"empty", "", 8, true, {""}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ScrollMaxCase {
  int lines, height, lineHeight, expected;
};

// gtest calls this to print a case in failure messages instead of dumping its bytes.
void PrintTo(const ScrollMaxCase &c, std::ostream *out) {
  *out << c.lines << " lines of " << c.lineHeight << " in " << c.height;
}

class ScrollMax : public testing::TestWithParam<ScrollMaxCase> {};

TEST_P(ScrollMax, CountsTheLinesBeyondTheHeight) {
  const ScrollMaxCase &c = GetParam();
  EXPECT_EQ(TNbCustomLabel::ScrollMax(c.lines, c.height, c.lineHeight), c.expected);
}

// Height 99 and lineHeight 13 fit 7 lines (7 * 13 = 91), so 12 lines give 5 and 8 give 1. A
// lineHeight of 0 must give 0.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollMax,
                         testing::Values(ScrollMaxCase{12, 99, 13, 5}, ScrollMaxCase{7, 99, 13, 0},
                                         ScrollMaxCase{3, 99, 13, 0}, ScrollMaxCase{8, 99, 13, 1},
                                         ScrollMaxCase{4, 99, 0, 0}));

// A 319 x 99 label whose OnCaptionChange handler appends each reported maximum to `reported`; the
// minimum is always expected to be 0.
class Description : public testing::Test {
protected:
  void SetUp() override {
    label.setFont(ControlResources::UiFont(11));
    label.resize(319, 99);
    label.OnCaptionChange = [this](TNbCustomLabel *sender, int max, int min) {
      EXPECT_EQ(sender, &label);
      EXPECT_EQ(min, 0);
      reported.push_back(max);
    };
  }
  QString Lines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
      lines << QStringLiteral("line %1").arg(i);
    }
    return lines.join(QLatin1Char('\n'));
  }

  ZephLabel label;
  std::vector<int> reported;
};

TEST_F(Description, PaintingReportsTheLinesThatDoNotFit) {
  // Integer division gives the number of whole lines that fit in the 99-pixel height.
  const int fitting = 99 / label.LineHeight();
  // The report comes from painting, so `reported` is read only after grab() has painted the label
  // offscreen.
  label.Caption(Lines(fitting + 3));
  (void)label.grab();
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), 3);
  label.Caption(Lines(2));
  (void)label.grab();
  EXPECT_EQ(reported.back(), 0);
}

// With 10 lines, position 10 lies past the last line and is ignored, keeping 4. Position 9 is
// taken, and a negative position becomes 0.
TEST_F(Description, ScrollPosPastTheLastLineKeepsTheShift) {
  label.Caption(Lines(10));
  label.ScrollPos(4);
  EXPECT_EQ(label.ScrollPos(), 4);
  label.ScrollPos(10);
  EXPECT_EQ(label.ScrollPos(), 4);
  label.ScrollPos(9);
  EXPECT_EQ(label.ScrollPos(), 9);
  label.ScrollPos(-2);
  EXPECT_EQ(label.ScrollPos(), 0);
}

TEST_F(Description, ScrollingShiftsTheTextUpByWholeLines) {
  label.FontColor(Qt::white);
  QPalette colours = label.palette();
  colours.setColor(QPalette::Window, Qt::black);
  label.setPalette(colours);
  label.setAutoFillBackground(true);
  // One line of solid blocks followed by ten empty lines, so only the first visible line carries
  // ink.
  label.Caption(QStringLiteral("████\n\n\n\n\n\n\n\n\n\n"));
  auto inkInFirstLine = [&] {
    const QImage image = label.grab().toImage();
    for (int x = 0; x < 40; ++x) {
      // A grey level above 128 marks a white glyph pixel against the black background.
      if (qGray(image.pixel(x, label.LineHeight() / 2)) > 128) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkInFirstLine());
  label.ScrollPos(1);
  EXPECT_FALSE(inkInFirstLine());
}

// Entering shows FontColorMouse and fires OnMouseEnter once; leaving restores FontColor.
TEST(ZephLabelColor, SwitchesColourWhileTheMouseIsOver) {
  ZephLabelColor label;
  label.FontColor(Qt::gray);
  label.FontColorMouse(Qt::yellow);
  int entered = 0;
  label.OnMouseEnter = [&](ZephLabelColor *) { ++entered; };
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&label, &enter);
  EXPECT_EQ(label.ShownColor(), QColor(Qt::yellow));
  EXPECT_EQ(entered, 1);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&label, &leave);
  EXPECT_EQ(label.ShownColor(), QColor(Qt::gray));
}

} // namespace
} // namespace kindrel
