#include "controls/TNbImageScroll.h"

#include <QBuffer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kindrel {
namespace {

using Rect = TNbImageScroll::PictureRect;

struct FitCase {
  const char *name;
  int k, width, height;
  Rect expected;
};

class FitPicture : public testing::TestWithParam<FitCase> {};

TEST_P(FitPicture, FitsThePictureIntoItsCell) {
  const FitCase &c = GetParam();
  // Cell 135, margin 3, gap 2, as on the main window.
  EXPECT_EQ(TNbImageScroll::FitPicture(c.k, c.width, c.height, 135, 3, 2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitPicture,
                         testing::Values(
                             // f = 200 / 129: x 3..132; height 64.5 centred on 67: 34.75 -> 34.
                             FitCase{"landscape", 0, 200, 100, {3, 34, 132, 98}},
                             // The next cell starts 137 lower.
                             FitCase{"landscape_second_cell", 1, 200, 100, {3, 171, 132, 235}},
                             // f = 200 / 129: width 64.5 centred on 67.
                             FitCase{"portrait", 0, 100, 200, {34, 3, 98, 132}},
                             FitCase{"portrait_third_cell", 2, 100, 200, {34, 277, 98, 406}},
                             FitCase{"square_is_landscape", 0, 50, 50, {3, 2, 132, 131}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TNbImageScroll, A200By100PictureIsCentredVerticallyInItsCell) {
  const Rect r = TNbImageScroll::FitPicture(0, 200, 100, 135, 3, 2);
  EXPECT_EQ(r.Left, 3);
  EXPECT_EQ(r.Right, 132);
  EXPECT_LE(std::abs(r.Top - (135 - r.Bottom)), 3);
}

QImage Shot(QColor colour) {
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The main window's strip: cell 135, four cells visible in 547 pixels.
class Strip : public testing::Test {
protected:
  void SetUp() override {
    strip.MaxImageHeight(135);
    strip.Margin = 3;
    strip.SpaceImages = 2;
    strip.resize(strip.width(), 547);
  }
  void Add(int count) {
    for (int i = 0; i < count; ++i) {
      strip.AddPicture(Shot(QColor(40 * i, 0, 0)));
    }
  }
  void FinishAnimation() {
    for (int i = 0; i < 1000 && strip.Animating(); ++i) {
      strip.ScrollTimerTimer();
    }
    ASSERT_FALSE(strip.Animating());
  }

  TNbImageScroll strip;
};

TEST_F(Strip, WidthFollowsTheCellAndTheGrid) {
  EXPECT_EQ(strip.width(), 135);
  strip.GridLineWidth(2);
  strip.ShowGrid(true);
  EXPECT_EQ(strip.width(), 139);
  strip.GridLineWidth(9);
  EXPECT_EQ(strip.GridLineWidth(), 4);
  strip.GridLineWidth(0);
  EXPECT_FALSE(strip.ShowGrid());
  EXPECT_EQ(strip.width(), 135);
  strip.MaxImageHeight(10);
  EXPECT_EQ(strip.width(), 32);
}

TEST_F(Strip, FindNextAndFindFirstTellWhatLiesOutsideTheView) {
  Add(4);
  EXPECT_FALSE(strip.FindNext());
  EXPECT_FALSE(strip.FindFirst());
  strip.Scroll(25);
  EXPECT_EQ(strip.Position(), 0) << "nothing below four visible cells";
  Add(1);
  EXPECT_TRUE(strip.FindFirst());
  strip.Scroll(25);
  EXPECT_EQ(strip.Position(), 1);
  FinishAnimation();
  EXPECT_TRUE(strip.FindNext());
  EXPECT_FALSE(strip.FindFirst());
}

TEST_F(Strip, ScrollingMovesEveryPictureByOneCellInSteps) {
  Add(6);
  const Rect before = strip.Rect(2);
  strip.Scroll(25);
  EXPECT_TRUE(strip.Animating());
  strip.ScrollTimerTimer();
  EXPECT_EQ(strip.Rect(2).Top, before.Top - 25);
  // A second scroll while moving is ignored.
  strip.Scroll(25);
  EXPECT_EQ(strip.Position(), 1);
  FinishAnimation();
  // 137 = 5 steps of 25 and a last one of 12.
  EXPECT_EQ(strip.Rect(2).Top, before.Top - 137);
  EXPECT_EQ(strip.Rect(2).Bottom, before.Bottom - 137);
  strip.Scroll(-25);
  EXPECT_EQ(strip.Position(), 0);
  FinishAnimation();
  EXPECT_EQ(strip.Rect(2), before);
  strip.Scroll(-25);
  EXPECT_FALSE(strip.Animating()) << "nothing above the first cell";
}

TEST_F(Strip, AClickIsPressAndReleaseOverTheSamePicture) {
  Add(3);
  std::vector<int> clicked;
  QImage picture;
  strip.OnImageClick = [&](const QImage &image, int index) {
    clicked.push_back(index);
    picture = image;
  };
  strip.show();
  // Cell 1 holds its picture at y 171..235.
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(60, 200));
  ASSERT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(40, 0, 0));
  EXPECT_EQ(strip.Selected(), 1);
  // Pressed on one picture, released on another: no click.
  QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(60, 60));
  QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(60, 200));
  // Between two pictures: no click.
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(60, 140));
  EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(Strip, FPictureSelectsAndReportsLikeAClick) {
  Add(3);
  int reported = -1;
  strip.OnImageClick = [&](const QImage &, int index) { reported = index; };
  EXPECT_EQ(strip.fPicture(2).pixelColor(0, 0), QColor(80, 0, 0));
  EXPECT_EQ(reported, 2);
  EXPECT_EQ(strip.Selected(), 2);
  EXPECT_TRUE(strip.fPicture(3).isNull());
  EXPECT_EQ(strip.Selected(), 2);
}

TEST_F(Strip, AddPictureKeepsACopyAndClearEmptiesTheStrip) {
  QImage picture = Shot(Qt::blue);
  strip.AddPicture(picture);
  picture.fill(Qt::green);
  EXPECT_EQ(strip.Picture(0).pixelColor(0, 0), QColor(Qt::blue));
  strip.Clear();
  EXPECT_EQ(strip.Count(), 0);
  EXPECT_EQ(strip.Selected(), -1);
}

// A screenshot file as a package stores it.
std::string ShotFile(const char *format, QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 100);
  return bytes.toStdString();
}

// As the window's strip gets them: undecoded. The cell shows a picture
// decoded only as large as the cell; the whole one is decoded when clicked.
TEST_F(Strip, APictureFromItsFileShowsInItsCellAndIsDecodedWholeWhenClicked) {
  const LazyPicture shot(ShotFile("JPEG", QSize(800, 600), QColor(30, 160, 220)), "JPEG");
  strip.AddPicture(shot);
  ASSERT_EQ(strip.Count(), 1);
  // f = 800 / 129: x 3..132, height 96.75 centred on 67.
  EXPECT_EQ(strip.Rect(0), (Rect{3, 18, 132, 114}));
  EXPECT_FALSE(shot.IsDecoded());
  const QImage cell = strip.grab().toImage();
  const QColor shown = cell.pixelColor(60, 60);
  EXPECT_LE(
      std::abs(shown.red() - 30) + std::abs(shown.green() - 160) + std::abs(shown.blue() - 220), 12)
      << shown.name().toStdString();
  EXPECT_FALSE(shot.IsDecoded()) << "painting needs only the cell's picture";

  QImage clicked;
  strip.OnImageClick = [&](const QImage &image, int) { clicked = image; };
  strip.fPicture(0);
  EXPECT_EQ(clicked.size(), QSize(800, 600)) << "the viewer gets the whole picture";
  EXPECT_TRUE(shot.IsDecoded());
}

// A screenshot that cannot be decoded takes no cell: the next one takes
// its place, as if it were not in the package.
TEST_F(Strip, APictureThatCannotBeDecodedTakesNoCell) {
  std::string cut = ShotFile("PNG", QSize(200, 100), Qt::red);
  cut.resize(cut.size() / 3);
  const struct {
    const char *label;
    LazyPicture picture;
  } cases[] = {
      {"cut PNG", LazyPicture(cut, "PNG")},
      {"no JPEG", LazyPicture("\xFF\xD8 no JPEG", "JPEG")},
      {"empty", LazyPicture(std::string(), "BMP")},
      {"null picture", LazyPicture(QImage())},
  };
  for (const auto &c : cases) {
    strip.Clear();
    strip.AddPicture(c.picture);
    EXPECT_EQ(strip.Count(), 0) << c.label;
    strip.AddPicture(LazyPicture(ShotFile("PNG", QSize(200, 100), Qt::green), "PNG"));
    ASSERT_EQ(strip.Count(), 1) << c.label;
    EXPECT_EQ(strip.Rect(0), (Rect{3, 34, 132, 98})) << c.label << ": the first cell";
    strip.AddPicture(c.picture);
    EXPECT_EQ(strip.Count(), 1) << c.label << " after a good one";
    strip.grab(); // paints without it
  }
}

// Decoded side by side, the pictures still take their cells in the order
// they came, whichever decode ends first; the damaged ones leave no gap.
TEST_F(Strip, PicturesTakeTheirCellsInTheOrderTheyCame) {
  // A cut JPEG still decodes, grey where its data ends; a cut PNG does not.
  std::string cut = ShotFile("PNG", QSize(400, 300), Qt::red);
  cut.resize(cut.size() / 4);
  strip.AddPicture(LazyPicture(ShotFile("JPEG", QSize(1600, 1200), QColor(200, 0, 0)), "JPEG"));
  strip.AddPicture(LazyPicture(cut, "PNG"));
  strip.AddPicture(Shot(QColor(0, 200, 0)));
  strip.AddPicture(LazyPicture(ShotFile("PNG", QSize(20, 10), QColor(0, 0, 200)), "PNG"));
  strip.AddPicture(LazyPicture("no picture", "PNG"));
  strip.AddPicture(LazyPicture(ShotFile("BMP", QSize(200, 100), QColor(200, 200, 0)), "BMP"));
  ASSERT_EQ(strip.Count(), 4);
  const QColor expected[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200),
                             QColor(200, 200, 0)};
  const QImage shown = strip.grab().toImage();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(strip.Rect(i).Left, 3) << i;
    EXPECT_EQ(strip.Rect(i).Top / 137, i) << i << ": cell " << i;
    const QColor cell = shown.pixelColor(strip.Rect(i).ToQRect().center());
    EXPECT_LE(std::abs(cell.red() - expected[i].red()) +
                  std::abs(cell.green() - expected[i].green()) +
                  std::abs(cell.blue() - expected[i].blue()),
              12)
        << i << ": " << cell.name().toStdString();
  }
}

// Many pictures decode on the pool at once while the strip scrolls, while a
// picture they share is decoded whole on the window's thread, and while a
// second strip that shares them goes before its decodes end.
TEST_F(Strip, PicturesDecodedSideBySideSurviveScrollingClicksAndAStripThatGoes) {
  constexpr int Count = 12;
  std::vector<LazyPicture> shots;
  std::vector<QColor> colours;
  for (int i = 0; i < Count; ++i) {
    const QColor colour(20 * i, 240 - 20 * i, (i % 2) * 200);
    colours.push_back(colour);
    // Read from the package only when first needed, as the window's are.
    shots.emplace_back([colour] { return ShotFile("JPEG", QSize(1024, 768), colour); }, "JPEG");
  }
  for (const LazyPicture &shot : shots)
    strip.AddPicture(shot);
  strip.Scroll(25);
  ASSERT_EQ(strip.Position(), 1);
  strip.ScrollTimerTimer();

  auto other = std::make_unique<TNbImageScroll>();
  other->MaxImageHeight(135);
  for (const LazyPicture &shot : shots)
    other->AddPicture(shot);
  QImage clicked;
  strip.OnImageClick = [&](const QImage &image, int) { clicked = image; };
  strip.fPicture(3); // decodes shots[3] whole while the other strip's decodes run
  other.reset();
  EXPECT_EQ(clicked.size(), QSize(1024, 768));
  FinishAnimation();

  ASSERT_EQ(strip.Count(), Count);
  const QImage shown = strip.grab().toImage();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const Rect r = strip.Rect(i);
    EXPECT_EQ(r.Top, (i - 1) * 137 + 18) << "one cell up";
    const QColor cell = shown.pixelColor(r.ToQRect().center());
    EXPECT_LE(std::abs(cell.red() - colours[size_t(i)].red()) +
                  std::abs(cell.green() - colours[size_t(i)].green()) +
                  std::abs(cell.blue() - colours[size_t(i)].blue()),
              12)
        << cell.name().toStdString();
  }
  QThreadPool::globalInstance()->waitForDone();
  for (int i = 0; i < Count; ++i)
    EXPECT_EQ(shots[size_t(i)].IsDecoded(), i == 3) << i << ": only the clicked one whole";
}

} // namespace
} // namespace kindrel
