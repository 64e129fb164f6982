/*
 * Tests for the slider and the progress bar. They cover the integer formulas for where the thumb
 * sits and where the fill ends, how the slider clamps positions and reports them through OnScroll,
 * and how mouse presses and drags on the track and on the thumb turn into positions.
 */
#include "controls/ZephSlider.h"
#include "controls/ZephProgressPng.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// One thumb-placement case: the slider position, the maximum, the track height, the thumb height
// and the expected top pixel.
struct ThumbCase {
  int position, max, height, thumbHeight, expected;
};

// Lets gtest print a failing case as readable numbers instead of the struct's raw bytes.
void PrintTo(const ThumbCase &c, std::ostream *out) {
  *out << "position " << c.position << " of " << c.max << " on " << c.height;
}

class ThumbTop : public testing::TestWithParam<ThumbCase> {};

TEST_P(ThumbTop, MovesAlongTheTrackInProportion) {
  const ThumbCase &c = GetParam();
  // The expected values follow position * (height - thumbHeight) / max, truncated. For example, 1
  // * 78 / 3 = 26 and 2 * 462 / 3 = 308, and a maximum of 0 keeps the thumb at the top.
  EXPECT_EQ(ZephSlider::ThumbTop(c.position, c.max, c.height, c.thumbHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbTop,
    testing::Values(ThumbCase{0, 100, 100, 22, 0}, ThumbCase{100, 100, 100, 22, 78},
                    ThumbCase{50, 100, 100, 22, 39}, ThumbCase{1, 3, 100, 22, 26},
                    ThumbCase{2, 3, 506, 44, 308}, ThumbCase{5, 0, 100, 22, 0}));

class Slider : public testing::Test {
protected:
  // The track is 100 pixels high and the thumb 20, so the thumb can travel 80 pixels. Every mouse
  // test below works from these numbers.
  void SetUp() override {
    slider.resize(8, 100);
    QImage thumb(8, 20, QImage::Format_ARGB32);
    thumb.fill(Qt::yellow);
    slider.ThumbImage = thumb;
    // Records every position the slider reports and checks that the slider passes itself as the
    // sender.
    slider.OnScroll = [this](ZephSlider *sender, int position) {
      EXPECT_EQ(sender, &slider);
      scrolled.push_back(position);
    };
  }

  ZephSlider slider;
  std::vector<int> scrolled;
};

// Out-of-range values are clamped to 0..Max before they are reported. The last step shows that
// lowering Max also pulls down a position that is already larger than the new Max.
TEST_F(Slider, PositionIsClampedAndReported) {
  EXPECT_EQ(slider.Max(), 100);
  slider.Position(40);
  slider.Position(250);
  slider.Position(-3);
  EXPECT_EQ(scrolled, (std::vector<int>{40, 100, 0}));
  slider.Position(30);
  slider.Max(10);
  EXPECT_EQ(slider.Position(), 10);
}

// With Max at 0 neither the Position setter nor a press on the track changes the position or fires
// OnScroll.
TEST_F(Slider, WithMaxZeroPositionChangesAreIgnored) {
  slider.Max(0);
  slider.Position(5);
  EXPECT_EQ(slider.Position(), 0);
  EXPECT_TRUE(scrolled.empty());
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, 90));
  EXPECT_TRUE(scrolled.empty());
}

TEST_F(Slider, PressingTheTrackCentresTheThumbOnTheMouse) {
  slider.Max(8);
  // Thumb centred on 60: top 50 of a travel of 80 gives position 5.
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, 60));
  EXPECT_EQ(slider.Position(), 5);
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(4, 60));
  // Near the end the thumb stays inside the track.
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, 99));
  EXPECT_EQ(slider.Position(), 8);
  QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(4, 99));
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, 1));
  EXPECT_EQ(slider.Position(), 0);
}

TEST_F(Slider, DraggingTheThumbFollowsTheMouse) {
  slider.Max(8);
  slider.show();
  // The thumb is at 0..20; pressed at 10 and moved down by 40.
  QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(4, 10));
  EXPECT_TRUE(scrolled.empty()) << "pressing the thumb does not move it";
  // The move carries LeftButton among the held buttons, so the slider treats it as a drag. Moving
  // 40 pixels gives a thumb top of 40, and 40 * 8 / 80 = 4.
  QMouseEvent move(QEvent::MouseMove, QPointF(4, 50), QPointF(), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&slider, &move);
  EXPECT_EQ(slider.Position(), 4);
}

struct FillCase {
  int position, max, width, margin, expected;
};

void PrintTo(const FillCase &c, std::ostream *out) {
  *out << "position " << c.position << " of " << c.max << " in " << c.width;
}

class ProgressFill : public testing::TestWithParam<FillCase> {};

TEST_P(ProgressFill, EndsInProportionBetweenTheMargins) {
  const FillCase &c = GetParam();
  // The expected values follow margin + position * (width - 2 * margin) / max. For example, 4 + 40
  // * 233 / 100 = 97; a maximum of 0 leaves the fill at the left margin.
  EXPECT_EQ(ZephProgressPng::FillRight(c.position, c.max, c.width, c.margin), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressFill,
                         testing::Values(FillCase{0, 100, 241, 4, 4}, FillCase{40, 100, 241, 4, 97},
                                         FillCase{100, 100, 241, 4, 237},
                                         FillCase{1, 3, 100, 0, 33}, FillCase{5, 0, 241, 4, 4}));

// Setting the background image also resizes the widget to that image. The position is clamped to
// 0..100, because no other maximum has been set.
TEST(ZephProgressPng, TakesTheBackgroundSizeAndClampsThePosition) {
  ZephProgressPng progress;
  progress.BackgroundImage(QImage(241, 28, QImage::Format_ARGB32));
  EXPECT_EQ(progress.size(), QSize(241, 28));
  progress.Position(140);
  EXPECT_EQ(progress.Position(), 100);
  progress.Position(-1);
  EXPECT_EQ(progress.Position(), 0);
}

} // namespace
} // namespace kindrel
