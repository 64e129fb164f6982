/*
 * Tests the TfrmRPM picker window bound to a TVxReplaseModel. SetUp binds the form before any
 * load, so the load fills its grid. The tests then show the window and drive it with Qt test
 * clicks, wheel and mouse events, checking the choice, the slider and the dragging. One test saves
 * screenshots in three languages.
 */
#include "InfoFixture.h"
#include "TestPaths.h"

#include "actions/info/TVxReplaseModel.h"
#include "actions/info/TfrmRPM.h"
#include "tests/support/InfoBodies.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace kindrel {
namespace {

using InfoBodies::Model;
using InfoBodies::VehicleData;

// From the table: less than a notch of 120 moves nothing, and whole notches up to 480 move 30
// each. Past 480 the slider moves by the whole delta. Any movement is opposite in sign to the
// delta.
TEST(TfrmRPMWheel, NotchesMoveTheSliderByAQuarterAndLargeDeltasWhole) {
  const struct {
    int delta, moved;
  } cases[] = {{120, -30},  {-120, 30},  {240, -60}, {600, -600}, {-600, 600},
               {480, -120}, {481, -481}, {119, 0},   {-119, 0},   {0, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(TfrmRPM::WheelStep(100, c.delta) - 100, c.moved) << c.delta;
}

class Picker : public InfoFixture {
protected:
  void SetUp() override {
    // The form is bound before any load, so the load that follows fills its grid.
    action.ActionManager(&manager);
    form.Bind(action);
    manager.CurrentLanguage("EN");
  }

  // Pages "all", cars and jeeps; `cars` vehicles on the cars page, so the
  // all page scrolls when there are many.
  void LoadVehicles(int cars, const std::string &language = "EN") {
    manager.CurrentLanguage(language);
    const char *colours[] = {"#c83232", "#2e6ed2", "#f0be28", "#46a050", "#d2d2d7", "#28282e"};
    std::vector<Model> carModels;
    for (int i = 0; i < cars; ++i) {
      // Vehicle ids run from 1400, the default, and the six colours repeat every six vehicles.
      const uint32_t id = 1400 + uint32_t(i);
      const std::string name = "Vehicle " + std::to_string(i);
      carModels.push_back({id, Picture("PNG", QColor(colours[i % 6]), QSize(190, 120)),
                           VehicleData(id, name, "Машина " + std::to_string(i),
                                       "car" + std::to_string(i), "CAR" + std::to_string(i))});
    }
    const std::vector<InfoBodies::Page> pages = {
        {1, "[1]\r\nen = All\r\nru = Все\r\nde = Alle\r\n", {}},
        {2, "[2]\r\nen = Passenger cars\r\nru = Легковые\r\nde = Personenwagen\r\n", carModels},
        {3,
         "[3]\r\nen = Jeeps\r\nru = Внедорожники\r\nde = Gelaendewagen\r\n",
         {{400, Picture("PNG", QColor("#b4461e")),
           VehicleData(400, "Landstalker", "Лэндсталкер", "landstal", "LANDSTAL")}}}};
    PackageWriter writer;
    writer.AddInfoRecord(6, InfoBodies::ReplaceModels(1400, pages));
    // An ASSERT in a helper returns only from the helper, so the test carries on after a failed
    // load.
    ASSERT_TRUE(Load(writer)) << manager.PackageError;
  }

  void Click(QWidget *widget, const QPoint &at) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  }

  QPoint CentreOfImage(int index) {
    ZephPageGraphicControl &grid = *form.Grid();
    // Lays the images out first, so their rectangles are current for the active page.
    grid.LayoutImages();
    return grid.Pages()[size_t(grid.ActiveTab())].Images[size_t(index)].Rect.center();
  }

  TVxReplaseModel action;
  TfrmRPM form;
};

TEST_F(Picker, AClickOnAVehicleChoosesItAndClosesTheWindow) {
  LoadVehicles(4);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto &images = form.Grid()->Pages()[size_t(form.Grid()->ActiveTab())].Images;
  const uint32_t clicked = images[2].Id;
  // The click must pick a vehicle other than the default 1400, or the checks below would prove
  // nothing.
  ASSERT_NE(clicked, action.SelectedModel);
  Click(form.Grid(), CentreOfImage(2));
  EXPECT_EQ(action.SelectedModel, clicked);
  EXPECT_EQ(manager.DataConfig.ReadString("RPM", "REPLASE_MODEL", ""), std::to_string(clicked));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// Its own art comes when it first shows; the vehicles' pictures, decoded
// as the page shows them, are there on the first paint, and the art does
// not undo the grid's language.
TEST_F(Picker, ItShowsItsArtAndTheVehiclesPicturesFromTheFirstPaint) {
  LoadVehicles(4);
  ZephPageGraphicControl &grid = *form.Grid();
  // The grid's art is decoded only when the picker first shows, while PictureBack is there from
  // the load.
  EXPECT_TRUE(grid.BackgroundImage.isNull()) << "not decoded for a picker never opened";
  EXPECT_FALSE(grid.PictureBack.isNull()) << "the main window draws the vehicle on it";
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_FALSE(grid.BackgroundImage.isNull());
  EXPECT_FALSE(grid.PictureLabel.isNull());
  // Showing the form and loading its art must leave the grid's own text, here the disabled label,
  // in place.
  EXPECT_EQ(grid.LabelDisableText, "Replaced");

  const QImage shown = grid.grab().toImage();
  const auto &images = grid.Pages()[size_t(grid.ActiveTab())].Images;
  ASSERT_EQ(images.size(), 4u);
  const char *colours[] = {"#c83232", "#2e6ed2", "#f0be28", "#46a050"};
  for (size_t i = 0; i < images.size(); ++i) {
    ASSERT_FALSE(images[i].Rect.isEmpty()) << i;
    // Each cell's centre must show its vehicle's colour in load order, which needs the pictures
    // decoded by the first grab.
    EXPECT_EQ(QColor(shown.pixel(images[i].Rect.center())), QColor(colours[i]))
        << images[i].Name.toStdString();
  }
}

TEST_F(Picker, TheCloseButtonLeavesTheChoiceAsItWas) {
  LoadVehicles(4);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Click(form.CloseButton(), QPoint(5, 5));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
  // 1400 is still the default selection.
  EXPECT_EQ(action.SelectedModel, 1400u);
}

TEST_F(Picker, TheSliderFollowsThePageAndTheWheel) {
  // 30 cars plus the Landstalker make 31 vehicles on the all page, more than fit on one screen.
  LoadVehicles(30);
  form.Grid()->SetActiveTab(0);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const int range = form.Grid()->GetScrollCount();
  ASSERT_GT(range, 0) << "31 vehicles do not fit one page";
  EXPECT_EQ(form.Slider()->Max(), range);
  EXPECT_TRUE(form.Slider()->isVisible());

  // A wheel delta of -120 is one notch down, so WheelStep moves the slider 30 from the top.
  QWheelEvent notch(QPointF(400, 400), form.mapToGlobal(QPointF(400, 400)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&form, &notch);
  EXPECT_EQ(form.Slider()->Position(), 30);
  EXPECT_EQ(form.Grid()->Offset(), -30) << "the grid scrolls with the slider";

  // The jeeps fit: back to the top, and nothing to scroll.
  const int tabs = form.Grid()->TabWidth();
  // Clicks the centre of the third tab, 10 pixels below the tabs' top.
  Click(form.Grid(), QPoint(2 * tabs + tabs / 2, form.Grid()->TabsTop + 10));
  EXPECT_EQ(form.Grid()->ActiveTab(), 2);
  EXPECT_EQ(form.Grid()->Offset(), 0);
  EXPECT_EQ(form.Slider()->Max(), 0);
  EXPECT_FALSE(form.Slider()->isVisible());
}

TEST_F(Picker, TheFramePicturesMoveTheWindow) {
  LoadVehicles(2);
  form.move(100, 100);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Uses the last of the drag handles: pressing, moving by 25 by 15 and releasing must move the
  // window by the same amount.
  QWidget *handle = form.DragHandles().back();
  const QPoint start = form.pos();
  const QPoint press(300, 40);
  QMouseEvent down(QEvent::MouseButtonPress, press, handle->mapToGlobal(press), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &down);
  QMouseEvent move(QEvent::MouseMove, press + QPoint(25, 15),
                   handle->mapToGlobal(press) + QPoint(25, 15), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &move);
  QMouseEvent up(QEvent::MouseButtonRelease, press, handle->mapToGlobal(press), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(handle, &up);
  EXPECT_EQ(form.pos(), start + QPoint(25, 15));
}

// The example mod's picture of a vehicle.
std::string Art(int id) {
  // EXPECT rather than ASSERT, so a missing file gives empty picture bytes and the test goes on.
  QFile file(QStringLiteral(KINDREL_SOURCE_DIR "/examples/sample-mod/rpm/%1.png").arg(id));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return file.readAll().toStdString();
}

// Renders the picker as it opens (the all page, a vehicle another mod has
// replaced) in each window language, into KINDREL_SHOT_DIR for a look.
TEST_F(Picker, ScreenshotsInEveryLanguageShowTheGridWithoutCutCaptions) {
  QDir().mkpath(KINDREL_SHOT_DIR);
  for (const char *language : {"EN", "RU", "DE"}) {
    // A fresh action, form and manager per language, so no state from the previous language
    // carries over.
    TVxReplaseModel fresh;
    TfrmRPM shot;
    TVxActionManager other(files, dialogs);
    fresh.ActionManager(&other);
    shot.Bind(fresh);
    other.CurrentLanguage(language);
    {
      // Load through the fresh manager.
      const std::vector<InfoBodies::Page> pages = {
          {1, "[1]\r\nen = All\r\nru = Все\r\nde = Alle\r\n", {}},
          {2,
           "[2]\r\nen = Passenger cars\r\nru = Легковые\r\nde = Personenwagen\r\n",
           {{445, Art(445), VehicleData(445, "Admiral", "Адмирал", "admiral", "ADMIRAL")},
            {467, Art(467), VehicleData(467, "Oceanic", "Оушеник", "oceanic", "OCEANIC")},
            {426, Art(426), VehicleData(426, "Premier", "Премьер", "premier", "PREMIER")},
            {492, Art(492), VehicleData(492, "Greenwood", "Гринвуд", "greenwoo", "GREENWOO")}}},
          {3,
           "[3]\r\nen = Jeeps\r\nru = Внедорожники\r\nde = Gelaendewagen\r\n",
           {{400, Art(400),
             VehicleData(400, "Landstalker", "Лэндсталкер", "landstal", "LANDSTAL")}}}};
      PackageWriter writer;
      writer.AddInfoRecord(6, InfoBodies::ReplaceModels(467, pages));
      PackageBody image;
      image.Bytes("#!image\n");
      ASSERT_EQ(writer.Write(dir.PathOf("shot.run"), image), "");
      other.FileName = dir.PathOf("shot.run");
      ASSERT_TRUE(other.LoadData()) << other.PackageError;
    }
    // Marks 445 as replaced, in the same "id=name" form that ReplacedModels returns.
    shot.Grid()->SetDisabledNames({"445=Admiral Deluxe"});
    shot.Grid()->SetActiveTab(0);
    shot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shot));
    const QImage picture = shot.grab().toImage();
    const QString file = QStringLiteral(KINDREL_SHOT_DIR "/picker-%1.png").arg(language);
    ASSERT_TRUE(picture.save(file)) << file.toStdString();

    ZephPageGraphicControl &grid = *shot.Grid();
    // Laid out again, so the shortening flags and rectangles match this form's size.
    grid.LayoutTabs();
    grid.LayoutImages();
    ASSERT_EQ(grid.Pages().size(), 3u);
    for (const auto &page : grid.Pages())
      EXPECT_FALSE(page.CaptionShortened) << language << ": " << page.Caption.toStdString();
    const auto &all = grid.Pages()[0].Images;
    // The all page holds the four cars and the jeep.
    ASSERT_EQ(all.size(), 5u);
    for (const auto &image : all) {
      EXPECT_FALSE(image.Rect.isEmpty()) << language << " " << image.Id;
      // Each cell, moved into the form's coordinates, must lie wholly inside the window.
      EXPECT_TRUE(shot.rect().contains(image.Rect.translated(grid.pos()))) << image.Id;
    }
    const auto replaced =
        std::find_if(all.begin(), all.end(), [](const auto &i) { return i.Id == 445; });
    EXPECT_FALSE(replaced->Enabled) << "drawn as replaced";
    EXPECT_NE(replaced->ReplacedBy, "");
  }
}

} // namespace
} // namespace kindrel
