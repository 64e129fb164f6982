/*
 * Checks ZephPageGraphicControl, a tabbed picker of vehicle pictures. Pages and pictures take
 * their names from small sectioned texts in the chosen language, and a list of replaced models
 * marks pictures and supplies hints. Layout, tab and picture clicks, hover hints and scrolling are
 * checked against the numbers set in Dress. The last test requires pictures decoded only when
 * shown to paint and lay out exactly as pictures decoded ahead.
 */
#include "controls/ZephPageGraphicControl.h"

#include <QBuffer>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

namespace kindrel {
namespace {

QImage Filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

// A page text: a section named by its kind, with English and Russian captions.
std::string PageText(int kind, const std::string &en, const std::string &ru) {
  return "[" + std::to_string(kind) + "]\nen=" + en + "\nru=" + ru + "\n";
}

// A model text: a section named by the model id with its names, plus an extra section; a picture
// click returns it unchanged.
std::string ModelData(uint32_t id, const std::string &en, const std::string &ru) {
  return "[" + std::to_string(id) + "]\nen=" + en + "\nru=" + ru + "\n[N3]\n0=x.dff\n";
}

// A small picker: tabs 40 wide and 20 high at the top, header 20 + 10 + 0,
// pictures 50 x 40 three to a row.
void Dress(ZephPageGraphicControl &grid) {
  // These numbers give a first row at y 30 (tab 20 + margin 10 + buffer 0). Rows sit 70 apart (40
  // + 30) and columns at x 10, 80 and 150 (50 + 20).
  grid.resize(300, 400);
  grid.TabsTop = 0;
  grid.MaxTabsWidth = 0;
  grid.MaxWidthTab = 60;
  grid.TabBufferHeight = 0;
  grid.LineCount = 3;
  grid.LeftFirstImageMargin = 10;
  grid.TopFirstImageMargin = 10;
  grid.TopImageMargin = 30;
  grid.ImageMargin = 20;
  grid.TabSkin = Filled(40, 20, QColor(40, 40, 40));
  grid.TabSkinMouse = Filled(40, 20, QColor(80, 80, 80));
  grid.ActiveTabSkin = Filled(40, 20, QColor(200, 150, 50));
  grid.FontLabels = QFont("DejaVu Sans");
  grid.FontLabels.setPixelSize(11);
}

class PickerGrid : public testing::Test {
protected:
  void SetUp() override {
    Dress(grid);
    // Key 0 is the replacement hint template with <model> as the slot; key 1 is the label text for
    // replaced vehicles.
    grid.Langs.SetDataString("[en]\n0=Model is replaced by <model>\n1=Replaced\n"
                             "[ru]\n0=Модель заменена на <model>\n1=Заменено\n");
    grid.AddPage(PageText(1, "All", "Все"), 1, "en");
    grid.AddPage(PageText(2, "Trucks and minivans of every size", "Грузовики"), 2, "en");
    const char *names[] = {"Infernus", "Buffalo", "Cheetah", "Mule"};
    for (uint32_t i = 0; i < 4; ++i) {
      // Four pictures on page 0 with ids 400 to 403; their names come from the model text once a
      // language is set.
      grid.AddImage(names[i], 0, Filled(50, 40, Qt::red), true, QString(),
                    ModelData(400 + i, names[i], names[i]), 400 + i);
    }
  }

  ZephPageGraphicControl grid;
};

TEST_F(PickerGrid, PagesAreCaptionedFromTheirTextInTheLanguage) {
  EXPECT_EQ(grid.Pages()[0].Caption, "All");
  // "RU" in capitals still picks the Russian caption.
  grid.AddPage(PageText(3, "Jeeps", "Внедорожники"), 3, "RU");
  EXPECT_EQ(grid.Pages()[2].Caption, "Внедорожники");
  // A language without a caption falls back to English, no caption to "All".
  EXPECT_EQ(grid.Pages()[grid.AddPage(PageText(4, "Other", "Другие"), 4, "de")].Caption, "Other");
  // AddPage returns the new page's index; a text with neither the language nor English gets "All".
  EXPECT_EQ(grid.Pages()[grid.AddPage("[9]\nfr=Autres\n", 5, "en")].Caption, "All");
}

TEST(ZephPageGraphicControl, ImagesWithoutAPageAreDropped) {
  ZephPageGraphicControl grid;
  // Page 0 does not exist, so the picture is dropped and FGetPicture(0) returns a null image.
  grid.AddImage("Infernus", 0, QImage(10, 10, QImage::Format_ARGB32), true, {}, {}, 411);
  EXPECT_TRUE(grid.Pages().empty());
  EXPECT_TRUE(grid.FGetPicture(0).isNull());
}

TEST_F(PickerGrid, SetLanguageRenamesSortsAndTakesTheReplacedLabel) {
  // Named once already: a vehicle added after is named and sorted all the same.
  grid.SetLanguage("en");
  // The name "x" is replaced by the model text's name, "Admiral", once a language is set.
  grid.AddImage("x", 0, Filled(50, 40, Qt::blue), true, QString(),
                ModelData(500, "Admiral", "Адмирал"), 500);
  grid.SetLanguage("en");
  std::vector<QString> names;
  for (const auto &image : grid.Pages()[0].Images) {
    names.push_back(image.Name);
  }
  EXPECT_EQ(names, (std::vector<QString>{"Admiral", "Buffalo", "Cheetah", "Infernus", "Mule"}));
  EXPECT_EQ(grid.LabelDisableText, "Replaced");

  grid.SetLanguage("ru");
  // Cyrillic letters sort after Latin ones, so "Адмирал" ends the list.
  EXPECT_EQ(grid.Pages()[0].Images.back().Name, "Адмирал");
  EXPECT_EQ(grid.Pages()[1].Caption, "Грузовики");
  EXPECT_EQ(grid.LabelDisableText, "Заменено");
  // No block of its own: English texts.
  grid.SetLanguage("de");
  EXPECT_EQ(grid.LabelDisableText, "Replaced");
  EXPECT_EQ(grid.Pages()[1].Caption, "Trucks and minivans of every size");
}

TEST_F(PickerGrid, AReplacedVehicleKeepsItsPlaceAndIsMarked) {
  // Each entry is "id=mod name": id 402 is marked replaced, and its name fills the <model> slot of
  // key 0.
  grid.SetDisabledNames({"402=Cheetah Turbo Pack"});
  grid.LayoutImages();
  const auto &images = grid.Pages()[0].Images;
  EXPECT_TRUE(images[0].Enabled);
  EXPECT_FALSE(images[2].Enabled);
  EXPECT_EQ(images[2].ReplacedBy, "Model is replaced by Cheetah Turbo Pack");
  // A replaced picture keeps its column 2 place in row 0.
  EXPECT_EQ(images[2].Rect, QRect(150, 30, 50, 40));
  // A new list without it gives the vehicle back.
  grid.SetDisabledNames({});
  grid.LayoutImages();
  EXPECT_TRUE(grid.Pages()[0].Images[2].Enabled);
  EXPECT_TRUE(grid.Pages()[0].Images[2].ReplacedBy.isEmpty());
}

TEST_F(PickerGrid, PreparedPicturesSitOnTheirBackground) {
  grid.PictureBack = Filled(60, 50, Qt::green);
  grid.PictureBackDisable = Filled(60, 50, Qt::gray);
  grid.SetDisabledNames({"401=Other Mod"});
  // With true the bare 50 x 40 picture comes back; with false it is drawn at the top left of the
  // 60 x 50 background.
  EXPECT_EQ(grid.GetPreparedPicture(0, 0, true).size(), QSize(50, 40));
  const QImage normal = grid.GetPreparedPicture(0, 0, false);
  const QImage replaced = grid.GetPreparedPicture(1, 0, false);
  ASSERT_EQ(normal.size(), QSize(60, 50));
  EXPECT_EQ(normal.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(normal.pixelColor(55, 45), QColor(Qt::green));
  // The replaced picture sits on PictureBackDisable.
  EXPECT_EQ(replaced.pixelColor(55, 45), QColor(Qt::gray));
  EXPECT_EQ(grid.DrawMainPicture(Filled(5, 5, Qt::red), false).pixelColor(55, 45),
            QColor(Qt::gray));
  // Index 9 is past page 0's four pictures.
  EXPECT_TRUE(grid.GetPreparedPicture(9, 0, false).isNull());
}

TEST_F(PickerGrid, ClickingATabActivatesItAndReportsIt) {
  QString caption;
  int index = -1;
  grid.OnTabClick = [&](ZephPageGraphicControl *sender, const QString &c, int i) {
    EXPECT_EQ(sender, &grid);
    caption = c;
    index = i;
  };
  // Two tabs of 40 + 60: the second starts at x 100.
  QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(130, 10));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(caption, "Trucks and minivans of every size");
  EXPECT_EQ(grid.ActiveTab(), 1);
  // Right of the last tab nothing happens.
  index = -1;
  // Nothing lies at x 250, so the handler is not called and the active tab is unchanged.
  QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(250, 10));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(grid.ActiveTab(), 1);
}

TEST_F(PickerGrid, ClickingAnImageReportsItsSixValues) {
  // Id 403 is replaced, and its picture is still reported on a click.
  grid.SetDisabledNames({"403=Some Mod"});
  std::vector<std::tuple<QString, uint32_t, QString, int, std::string>> clicks;
  grid.OnImageClick = [&](ZephPageGraphicControl *sender, const QString &name, uint32_t id,
                          const QString &tab, int index, const std::string &data) {
    EXPECT_EQ(sender, &grid);
    clicks.emplace_back(name, id, tab, index, data);
  };
  // Row 1, column 0: x 10..60, y 30 + 70 = 100..140; the replaced Mule
  // (index 3) can be chosen too.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(30, 120));
  // Between two pictures: an ordinary click.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(70, 120));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_tuple(QString("Mule"), 403u, QString("All"), 3,
                                       ModelData(403, "Mule", "Mule")));
}

TEST_F(PickerGrid, ImagesAboveTheClickLineDoNotReact) {
  int clicks = 0;
  grid.OnImageClick = [&](auto *, const QString &, uint32_t, const QString &, int,
                          const std::string &) { ++clicks; };
  // The first row starts at 30 but clicks count only below 20 + 10 + 30.
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(30, 45));
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(30, 65));
  EXPECT_EQ(clicks, 1);
}

TEST_F(PickerGrid, HintsExplainShortenedTabsAndReplacedImages) {
  grid.SetDisabledNames({"401=Buffalo Sport"});
  grid.show();
  // The long caption is shortened on its 60-pixel tab, so hovering shows it whole.
  QTest::mouseMove(&grid, QPoint(130, 10));
  EXPECT_EQ(grid.CurrentHint(), "Trucks and minivans of every size");
  EXPECT_EQ(grid.HoverTab(), 1);
  // "All" fits its tab: no hint.
  QTest::mouseMove(&grid, QPoint(20, 10));
  EXPECT_TRUE(grid.CurrentHint().isEmpty());
  // Column 1 (x 80 to 130) of row 0 holds Buffalo, id 401, so its replacement hint shows.
  QTest::mouseMove(&grid, QPoint(100, 65));
  EXPECT_EQ(grid.CurrentHint(), "Model is replaced by Buffalo Sport");
  EXPECT_EQ(grid.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&grid, QPoint(30, 65));
  EXPECT_TRUE(grid.CurrentHint().isEmpty());
  // The hand cursor shows over any picture, replaced or not; the arrow shows elsewhere.
  EXPECT_EQ(grid.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&grid, QPoint(280, 300));
  EXPECT_EQ(grid.cursor().shape(), Qt::ArrowCursor);
  QTest::mouseMove(&grid, QPoint(130, 10));
  QEvent leave(QEvent::Leave);
  // Leaving clears the hint and the hovered tab.
  QCoreApplication::sendEvent(&grid, &leave);
  EXPECT_TRUE(grid.CurrentHint().isEmpty());
  EXPECT_EQ(grid.HoverTab(), -1);
}

TEST_F(PickerGrid, ScrollMovesTheImagesUpAndFGetPictureReadsTheActivePage) {
  // 70 is one row, so picture 3 moves from row 1 into row 0's place.
  grid.Scroll(70);
  grid.LayoutImages();
  EXPECT_EQ(grid.Pages()[0].Images[3].Rect.topLeft(), QPoint(10, 30));
  EXPECT_EQ(grid.FGetPicture(1).pixelColor(0, 0), QColor(Qt::red));
  grid.SetActiveTab(1);
  // FGetPicture reads the active page, and page 1 has no pictures.
  EXPECT_TRUE(grid.FGetPicture(1).isNull());
  EXPECT_EQ(grid.GetScrollCount(), 0);
}

std::string PngFile(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Pictures kept as their files and decoded as the page shows them must
// look and behave as pictures decoded ahead, a damaged one included: its
// cell stays blank and takes no click. A page whose first picture is
// damaged shows nothing, lazily or not.
TEST(ZephPageGraphicControlPictures, DecodedAsShownTheyLookAndActAsDecodedAhead) {
  std::vector<std::string> files;
  // Twenty pictures with distinct hues; file 4 is cut in half so it cannot be decoded, and the
  // second page starts with it.
  for (int i = 0; i < 20; ++i)
    files.push_back(PngFile(Filled(50, 40, QColor::fromHsv(i * 17, 200, 220))));
  files[4].resize(files[4].size() / 2);
  const std::vector<std::string> second = {files[4], files[1], files[2]};

  // `ahead` gets decoded images and `lazy` gets the file bytes; the test reads IsDecoded through
  // the kept copies to see what `lazy` has decoded.
  ZephPageGraphicControl ahead, lazy;
  std::vector<LazyPicture> kept;
  for (ZephPageGraphicControl *grid : {&ahead, &lazy}) {
    Dress(*grid);
    grid->resize(300, 200);
    grid->PictureBack = Filled(50, 40, QColor(0, 90, 0));
    grid->PictureBackDisable = Filled(50, 40, QColor(90, 0, 0));
    grid->AddPage("[1]\nen=All\n", 1, "en");
    grid->AddPage("[2]\nen=Cars\n", 2, "en");
    for (int page = 0; page < 2; ++page) {
      const std::vector<std::string> &pictures = page == 0 ? files : second;
      for (size_t i = 0; i < pictures.size(); ++i) {
        const uint32_t id = uint32_t(400 + i);
        LazyPicture picture =
            grid == &ahead
                ? LazyPicture(QImage::fromData(QByteArray::fromStdString(pictures[i]), "PNG"))
                : LazyPicture(pictures[i], "PNG");
        if (grid == &lazy)
          kept.push_back(picture);
        grid->AddImage(QString("Car %1").arg(i, 2, 10, QChar('0')), page, picture, true, {},
                       ModelData(id, "Car", "Car"), id);
      }
    }
    // Replacing 401 brings the disabled background into the comparison as well.
    grid->SetDisabledNames({"401=Other Mod"});
  }
  auto decoded = [&] {
    std::vector<size_t> which;
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i].IsDecoded())
        which.push_back(i);
    return which;
  };
  EXPECT_TRUE(decoded().empty()) << "nothing is decoded before it is shown";

  for (int page : {0, 1}) {
    ahead.SetActiveTab(page);
    lazy.SetActiveTab(page);
    const QImage shown = lazy.grab().toImage();
    // The two grids must paint pixel for pixel the same and agree on scroll count and rects.
    EXPECT_TRUE(shown == ahead.grab().toImage()) << "page " << page;
    EXPECT_EQ(lazy.GetScrollCount(), ahead.GetScrollCount()) << "page " << page;
    const auto &images = lazy.Pages()[size_t(page)].Images;
    for (size_t i = 0; i < images.size(); ++i)
      EXPECT_EQ(images[i].Rect, ahead.Pages()[size_t(page)].Images[i].Rect)
          << "page " << page << " image " << i;
    if (page == 0) {
      // Five rows are laid out; the rest wait for a scroll.
      std::vector<size_t> shownOnes(15);
      std::iota(shownOnes.begin(), shownOnes.end(), 0);
      // The expected list of decoded pictures includes the damaged index 4.
      EXPECT_EQ(decoded(), shownOnes);
      EXPECT_TRUE(images[4].Rect.isEmpty()) << "the damaged picture's cell is blank";
      // (100, 100) is row 1, column 1, which is picture 4; (30, 100) is picture 3.
      EXPECT_EQ(lazy.ImageAt(QPoint(100, 100)), -1) << "and takes no click";
      EXPECT_EQ(lazy.ImageAt(QPoint(30, 100)), 3);
    } else {
      EXPECT_TRUE(images[1].Rect.isEmpty()) << "a damaged first picture hides the page";
    }
  }
  // The active tab is still page 1, whose index 2 is file 2, so the pixel shows hue 2 * 17.
  EXPECT_EQ(lazy.FGetPicture(2).pixel(5, 5), QColor::fromHsv(2 * 17, 200, 220).rgb());
}

} // namespace
} // namespace kindrel
