/*
 * Checks the skinned buttons. A ZephLabelButton cycles its captions with an erase-and-type
 * animation, and a ZephStechButton resizes to its caption while keeping one edge and moving a
 * neighbour. A ZephImageButton and a ZephCheckBox pick the frame of their state from a skin strip.
 */
#include "controls/ZephCheckBox.h"
#include "controls/ZephImageButton.h"
#include "controls/ZephLabelButton.h"
#include "controls/ZephStechButton.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// Four solid frames (red, green, blue, yellow), side by side or stacked, so a single pixel's
// colour tells which frame was drawn.
QImage Strip(int frameWidth, int frameHeight, bool vertical) {
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  QImage image(vertical ? frameWidth : 4 * frameWidth, vertical ? 4 * frameHeight : frameHeight,
               QImage::Format_ARGB32);
  for (int i = 0; i < 4; ++i) {
    const QRect frame = vertical ? QRect(0, i * frameHeight, frameWidth, frameHeight)
                                 : QRect(i * frameWidth, 0, frameWidth, frameHeight);
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
      for (int x = frame.left(); x <= frame.right(); ++x) {
        image.setPixelColor(x, y, colours[i]);
      }
    }
  }
  return image;
}

TEST(ZephLabelButton, TwoCaptionsAtIndexOneGoBackToZeroOnAClick) {
  ZephLabelButton button;
  button.CaptionList({"automatic", "manual"});
  button.ItemIndex(1);
  int clicks = 0;
  button.OnClick = [&](ZephLabelButton *) { ++clicks; };
  // At the last index a click wraps to 0, fires OnClick once and starts the caption animation.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button.ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button.Animating());
}

TEST(ZephLabelButton, ItemIndexWrapsPastEitherEnd) {
  ZephLabelButton button;
  button.CaptionList({"a", "b", "c"});
  // 3 wraps to 0, and -1 wraps to the last index, 2.
  button.ItemIndex(3);
  EXPECT_EQ(button.ItemIndex(), 0);
  button.ItemIndex(-1);
  EXPECT_EQ(button.ItemIndex(), 2);
  EXPECT_EQ(button.ShownText(), "c");
}

TEST(ZephLabelButton, TheCaptionIsErasedThenTypedOneCharacterPerTick) {
  ZephLabelButton button;
  button.CaptionList({"auto", "hand"});
  // Going from "auto" to "hand", the old caption loses one character per tick down to empty. It
  // then becomes four spaces, the new caption's length, and each tick types one letter over a
  // space, nine ticks in all; the bound of 20 stops a runaway loop.
  button.Advance();
  std::vector<QString> shown;
  while (button.Animating()) {
    button.AnimationTick();
    shown.push_back(button.ShownText());
    ASSERT_LT(shown.size(), 20u);
  }
  const std::vector<QString> expected = {"aut",  "au",   "a",    "",    "    ",
                                         "h   ", "ha  ", "han ", "hand"};
  EXPECT_EQ(shown, expected);
}

TEST(ZephLabelButton, WidthHoldsTheWidestCaptionBetweenTheSkins) {
  ZephLabelButton button;
  button.LeftSkin = QImage(18, 21, QImage::Format_ARGB32);
  button.RightSkin = QImage(18, 21, QImage::Format_ARGB32);
  button.CenterSkin = QImage(1, 21, QImage::Format_ARGB32);
  button.TextMargin(8);
  button.CaptionList({"ab", "a much longer caption"});
  const int widest = button.fontMetrics().horizontalAdvance("a much longer caption");
  // 18 + 18 for the side skins, the widest caption, and the margin of 8 on each side; the height
  // comes from the skins.
  EXPECT_EQ(button.PreferredWidth(), 18 + 18 + widest + 16);
  EXPECT_EQ(button.size(), QSize(button.PreferredWidth(), 21));
}

struct RealignCase {
  const char *name;
  TAlignPosition align;
  QRect expected;
};

class Realign : public testing::TestWithParam<RealignCase> {};

TEST_P(Realign, KeepsTheNamedEdge) {
  // Widening x 100, width 60 to 80: apLeft keeps the right edge 160 (x 80), centre adds 10 on each
  // side (x 90), and apRight keeps x 100.
  EXPECT_EQ(ZephStechButton::Realign(QRect(100, 20, 60, 28), 80, GetParam().align),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Realign,
    testing::Values(RealignCase{"left_keeps_right_edge", apLeft, QRect(80, 20, 80, 28)},
                    RealignCase{"centre", apCenter, QRect(90, 20, 80, 28)},
                    RealignCase{"right_keeps_left_edge", apRight, QRect(100, 20, 80, 28)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZephStechButton, AutoSizeFitsTheCaptionAndMovesTheNearControl) {
  QWidget parent;
  ZephStechButton button(&parent);
  QWidget near(&parent);
  near.resize(30, 10);
  button.CenterPartButton = QImage(1, 28, QImage::Format_ARGB32);
  // ApplySkin takes the height of 28 from CenterPartButton.
  button.ApplySkin();
  button.setGeometry(100, 20, 60, button.height());
  parent.resize(400, 200);
  parent.show();
  button.NearControl = &near;
  button.NearMovedControl = 1;
  button.AlignPosition = apLeft;
  button.TextMargin = 20;
  button.AutoSize(true);
  button.Caption("Install");
  // AutoSize adds TextMargin to the text width once; with apLeft the right edge stays at 160.
  const int width = button.fontMetrics().horizontalAdvance("Install") + 20;
  EXPECT_EQ(button.geometry(), QRect(160 - width, 20, width, 28));
  // With NearMovedControl 1 the neighbour sits at the button's right edge and top.
  EXPECT_EQ(near.pos(), QPoint(160, 20));
  button.NearMovedControl = 0;
  button.move(200, 50);
  // With 0 it ends where the button starts: 200 - 30 (its width) = 170.
  EXPECT_EQ(near.pos(), QPoint(170, 50));
}

TEST(ZephStechButton, ClicksOnlyWhenEnabled) {
  ZephStechButton button;
  button.resize(60, 28);
  int clicks = 0;
  button.OnClick = [&](ZephStechButton *) { ++clicks; };
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
  // Once disabled, the button ignores the click.
  button.setEnabled(false);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
}

TEST(ZephImageButton, ShowsTheFrameOfItsState) {
  ZephImageButton button;
  // The widget takes one frame's size, 10 x 8.
  button.SkinImage(Strip(10, 8, false));
  EXPECT_EQ(button.size(), QSize(10, 8));
  auto centre = [&] { return button.grab().toImage().pixelColor(5, 4); };
  EXPECT_EQ(centre(), QColor(Qt::red));
  button.Highlighted(true);
  EXPECT_EQ(centre(), QColor(Qt::green));
  button.Pressed(true);
  EXPECT_EQ(centre(), QColor(Qt::blue));
  button.setEnabled(false);
  // Disabled shows frame 3 even while Pressed is still set.
  EXPECT_EQ(centre(), QColor(Qt::yellow));
}

TEST(ZephImageButton, WithoutASkinStripTheFourPicturesServe) {
  ZephImageButton button;
  // With SkinEnable off, Frame returns PictureNormal and PictureDown instead of strip frames.
  button.SkinEnable = false;
  button.PictureNormal = QImage(4, 4, QImage::Format_ARGB32);
  button.PictureNormal.fill(Qt::cyan);
  button.PictureDown = QImage(4, 4, QImage::Format_ARGB32);
  button.PictureDown.fill(Qt::magenta);
  EXPECT_EQ(button.Frame(ZephImageButton::Normal).pixelColor(0, 0), QColor(Qt::cyan));
  EXPECT_EQ(button.Frame(ZephImageButton::Down).pixelColor(0, 0), QColor(Qt::magenta));
  int clicks = 0;
  button.OnClick = [&](ZephImageButton *) { ++clicks; };
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(clicks, 1);
}

TEST(ZephCheckBox, AClickTogglesAndTheFrameFollowsCheckAndMouse) {
  ZephCheckBox box;
  // Vertical strip: frame 0 unchecked, 1 checked, 2 unchecked with the mouse over, 3 checked with
  // the mouse over.
  box.Skin(Strip(13, 13, true));
  EXPECT_EQ(box.size(), QSize(13, 13));
  auto centre = [&] { return box.grab().toImage().pixelColor(6, 6); };
  EXPECT_EQ(centre(), QColor(Qt::red));
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(centre(), QColor(Qt::green));
  box.MouseInControl(true);
  EXPECT_EQ(centre(), QColor(Qt::yellow));
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(centre(), QColor(Qt::blue));
}

} // namespace
} // namespace kindrel
