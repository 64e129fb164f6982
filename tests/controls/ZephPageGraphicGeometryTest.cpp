/*
 * Tests for the static layout helpers of the page-graphic grid control: where each image lands,
 * how many images a scrolled page shows, how wide each tab may grow, the range the page's slider
 * needs, and how much alpha an image loses. Each helper takes every size and margin as an
 * argument, so the tests pass fixed numbers and check exact pixel results without creating a
 * widget.
 */
#include "controls/ZephPageGraphicControl.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using Grid = ZephPageGraphicControl;

// Each cell is 190 + 60 = 250 pixels wide and 120 + 90 = 210 high, and three cells make a row.
// Image 6 is in row 2, column 0, so its corner is (60, 167 + 2 * 210) = (60, 587).
TEST(ZephPageGraphicGeometry, SevenImagesFillRowsOfThreeThreeAndOne) {
  const QSize picture(190, 120);
  // The picker's margins: left 60, gap 60 across and 90 down; header 167.
  std::vector<QPoint> corners;
  for (int i = 0; i < 7; ++i) {
    // The same size is passed for the cell and for the picture, and the offset is 0, so only the
    // top-left corner depends on the index.
    corners.push_back(Grid::ImageRect(i, 3, picture, picture, 60, 60, 90, 167, 0).topLeft());
  }
  const std::vector<QPoint> expected = {{60, 167},  {310, 167}, {560, 167}, {60, 377},
                                        {310, 377}, {560, 377}, {60, 587}};
  EXPECT_EQ(corners, expected);
}

TEST(ZephPageGraphicGeometry, RectangleTakesItsOwnPictureSizeAndTheOffset) {
  // Index 4 is row 1, column 1, which places the corner at (310, 377) using the 190x120 cell. The
  // rectangle's size comes from the second size (100x50), and the offset of -300 moves it up.
  const QRect r = Grid::ImageRect(4, 3, QSize(190, 120), QSize(100, 50), 60, 60, 90, 167, -300);
  EXPECT_EQ(r, QRect(310, 377 - 300, 100, 50));
}

// One row of the parameter table: the scroll offset, the control's height, the page's image count
// and the expected count.
struct VisibleCase {
  const char *name;
  int offset, controlHeight, imageCount, expected;
};

class VisibleCount : public testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleCount, CountsWholeRowsDownToTheBottom) {
  const VisibleCase &c = GetParam();
  // Line count 3, picture height 120, header 167.
  EXPECT_EQ(Grid::VisibleCount(3, c.offset, 120, c.controlHeight, 167, c.imageCount), c.expected);
}

// For header_only the formula gives (167 - 167) / 120 + 1 = 1 row, so 3 images show even though no
// picture height is left below the header.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleCount,
                         testing::Values(
                             // (736 - 167) / 120 + 1 = 5 rows of 3.
                             VisibleCase{"picker_page", 0, 736, 145, 15},
                             VisibleCase{"capped_by_the_page", 0, 736, 7, 7},
                             // Scrolled by 250: 250 / 120 = 2 more rows.
                             VisibleCase{"scrolled", -250, 736, 145, 21},
                             VisibleCase{"header_only", 0, 167, 145, 3},
                             VisibleCase{"empty_page", 0, 736, 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

struct TabCase {
  const char *name;
  int controlWidth, tabCount, expected;
};

class TabExtraWidth : public testing::TestWithParam<TabCase> {};

// The expected width is the maximum of 65 unless count * (90 + 65) exceeds width + 40. In that
// case it is (width + 40) / count - 90; for eight tabs this is 832 / 8 - 90 = 14.
TEST_P(TabExtraWidth, UsesTheMaximumUnlessTheTabsWouldNotFit) {
  const TabCase &c = GetParam();
  // MaxTabsWidth 40, MaxWidthTab 65, skin 90 pixels wide.
  const int extra = Grid::TabExtraWidth(c.controlWidth, 40, 65, 90, c.tabCount);
  EXPECT_EQ(extra, c.expected);
  if (c.tabCount > 0) {
    // This holds for every case: whatever width is chosen, the tabs never take more than the
    // control's width plus the allowance. It is skipped with no tabs, where no width is divided.
    EXPECT_LE(c.tabCount * (90 + extra), c.controlWidth + 40);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabExtraWidth,
    testing::Values(TabCase{"five_fit", 792, 5, 65},
                    // 5 * 155 = 775 <= 792 + 40 - exactly room for the maximum.
                    TabCase{"exactly_fits", 735, 5, 65},
                    // 7 tabs need 1085: (792 + 40) / 7 = 118, less the skin's 90.
                    TabCase{"seven_squeezed", 792, 7, 28}, TabCase{"eight_squeezed", 792, 8, 14},
                    TabCase{"no_tabs", 792, 0, 65}),
    [](const auto &info) { return std::string(info.param.name); });

struct ScrollCase {
  const char *name;
  int controlHeight, imageCount, expected;
};

class ScrollRange : public testing::TestWithParam<ScrollCase> {};

// From the cases' comments: m is the image count less the whole rows that fit, less one more when
// a part row is left over. The range is (m / 3 - 1) * 210, plus one more step of 210 when m % 3 is
// not 0.
TEST_P(ScrollRange, GivesTheSliderRangeOfThePage) {
  const ScrollCase &c = GetParam();
  // Tab skin 30 high, TopFirstImageMargin 29, TopImageMargin 90, 3 a row,
  // pictures 120 high: rows = (h - 29) / 120, step 210.
  EXPECT_EQ(Grid::ScrollCount(c.controlHeight, 30, 29, 90, 3, 120, c.imageCount), c.expected);
}

// Traced for even_height: 629 - 29 = 600 is exactly 5 rows, so m = 30 - 5 = 25. Then 25 / 3 = 8
// with 1 left over, which gives 7 * 210 + 210 = 1680.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollRange,
    testing::Values(
        // 707 / 120 = 5 rows, remainder 107: m = 145 - 5 - 1 = 139;
        // (46 - 1) * 210 + 210 = 9660.
        ScrollCase{"all_vehicles", 736, 145, 9660},
        // m = 30 - 6 = 24: (8 - 1) * 210 = 1470, no remainder.
        ScrollCase{"thirty", 736, 30, 1470},
        // A page that fits needs no slider.
        ScrollCase{"seven", 736, 7, 0}, ScrollCase{"empty", 736, 0, 0},
        // Without a remainder one row less is taken off: 629 / 120 = 5 exactly.
        ScrollCase{"even_height", 629, 30, 1680}),
    [](const auto &info) { return std::string(info.param.name); });

// Each call sets alpha to alpha - trunc(alpha * percent / 100), and the colour channels are left
// as they are.
TEST(ZephPageGraphicGeometry, ReduceAlphaTakesAPercentOfEachAlphaOnce) {
  // Format_ARGB32 is not premultiplied, so qAlpha reads back exactly the alpha that was set.
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(10, 20, 30, 255));
  image.setPixel(1, 0, qRgba(10, 20, 30, 99));
  image.setPixel(2, 0, qRgba(10, 20, 30, 0));
  Grid::ReduceAlpha(image, 30);
  // 255 - trunc(76.5) = 179; 99 - trunc(29.7) = 70; 0 stays 0.
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 179);
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 70);
  EXPECT_EQ(qAlpha(image.pixel(2, 0)), 0);
  // Calls accumulate: this second call starts from the 179 left by the first, and taking 100
  // percent of it leaves 0.
  Grid::ReduceAlpha(image, 100);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

} // namespace
} // namespace kindrel
