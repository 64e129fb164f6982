// The compiled-in art is present at the sizes the windows place it, and
// painting takes its pixels from the skins.

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/TNbImageScroll.h"
#include "controls/ZephPageGraphicControl.h"
#include "controls/ZephProgressPng.h"
#include "controls/ZephSlider.h"
#include "controls/ZephStechButton.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using ControlResources::Skin;

// One piece of compiled-in art: its resource name and its expected size.
struct ArtCase {
  const char *name;
  int width, height;
};

class Art : public testing::TestWithParam<ArtCase> {};

TEST_P(Art, IsCompiledInAtItsSize) {
  // Skin looks the art up by name in the compiled-in resources.
  const QImage image = Skin(QString::fromUtf8(GetParam().name));
  ASSERT_FALSE(image.isNull()) << GetParam().name;
  EXPECT_EQ(image.size(), QSize(GetParam().width, GetParam().height));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Art,
    testing::Values(ArtCase{"main_background", 1095, 601}, ArtCase{"frame_modname", 343, 27},
                    ArtCase{"frame_author", 156, 33}, ArtCase{"frame_model", 156, 25},
                    ArtCase{"frame_finish", 328, 87}, ArtCase{"edit_back", 172, 28},
                    ArtCase{"button_center", 1, 28}, ArtCase{"topbutton_mouse_left", 12, 42},
                    ArtCase{"selector_right", 18, 21}, ArtCase{"arrow_up", 376, 23},
                    ArtCase{"arrow_down", 376, 23}, ArtCase{"checkbox", 13, 52},
                    ArtCase{"close_button", 136, 32}, ArtCase{"viewer_prev", 400, 89},
                    ArtCase{"viewer_next", 400, 89}, ArtCase{"slider_track", 8, 100},
                    ArtCase{"slider_track_wide", 16, 506}, ArtCase{"progress_back", 241, 28},
                    ArtCase{"picker_window", 809, 743}, ArtCase{"picker_background", 792, 736},
                    ArtCase{"tab_active", 90, 30}, ArtCase{"picture_back_replaced", 190, 120},
                    ArtCase{"picture_label", 190, 120}, ArtCase{"viewer/Image1", 14, 14},
                    ArtCase{"viewer/Image3", 1, 14}, ArtCase{"viewer/Image8", 14, 1},
                    ArtCase{"viewer/Image16", 14, 14}, ArtCase{"shadow/PngImage_1", 3, 3},
                    ArtCase{"shadow/PngImage_16", 3, 3}, ArtCase{"flag_ru", 28, 20},
                    ArtCase{"flag_en", 28, 20}, ArtCase{"flag_de", 28, 20}),
    [](const auto &info) {
      // Test names may hold only letters, digits and underscores, so "viewer/Image1" becomes
      // "viewer_Image1".
      std::string name = info.param.name;
      for (char &c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// Decoded on a thread of its own or where it is asked for, a piece of art
// is the same picture, premultiplied as painting wants it.
TEST(ArtDecodedAhead, IsThePictureDecodedWhereAskedFor) {
  for (const char *name : {"main_background", "picker_window", "viewer/Image2"}) {
    // Starting a decode ahead must not change the result: Skin must still match the resource
    // loaded directly and converted to premultiplied ARGB32.
    ControlResources::DecodeAhead(QString::fromUtf8(name));
    const QImage skin = Skin(QString::fromUtf8(name));
    const QImage direct = QImage(QStringLiteral(":/kindrel/%1.png").arg(QString::fromUtf8(name)))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(direct.isNull()) << name;
    EXPECT_EQ(skin.format(), QImage::Format_ARGB32_Premultiplied) << name;
    EXPECT_TRUE(skin == direct) << name;
    // A second lookup returns the same cacheKey, so the art is decoded once and then reused.
    EXPECT_EQ(Skin(QString::fromUtf8(name)).cacheKey(), skin.cacheKey())
        << name << ": decoded once";
  }
}

// Channels must differ by less than 12 each; alpha is not compared.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
         std::abs(a.blue() - b.blue()) < 12;
}

// Drops alpha, so that premultiplied and straight pixels compare by colour alone.
QColor Opaque(QRgb pixel) {
  return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

TEST(SkinPainting, ProgressFillsFromTheSkinUpToThePosition) {
  ZephProgressPng progress;
  KindrelSkins::Progress(progress);
  // At position 40, x 40 lies inside the fill and x 150 lies beyond it.
  progress.Position(40);
  const QImage shot = progress.grab().toImage();
  const QImage fill = Skin("progress_fill");
  // Inside the fill (x 4..97) the fill's own colour; beyond it the trough.
  EXPECT_TRUE(Near(shot.pixelColor(40, 14), fill.pixelColor(8, 10)));
  EXPECT_TRUE(Near(shot.pixelColor(150, 14), Skin("progress_back").pixelColor(150, 14)));
}

TEST(SkinPainting, SliderDrawsTheThumbWhereThePositionSays) {
  ZephSlider slider;
  KindrelSkins::DescriptionSlider(slider);
  // The slider is given the track's own size, 8x100, as the Art cases list it.
  slider.resize(8, 100);
  slider.Max(4);
  // At its maximum the thumb is drawn low: y 89 shows the thumb's colour and y 20 does not.
  slider.Position(4);
  const QImage shot = slider.grab().toImage();
  const QColor thumb = Skin("slider_thumb").pixelColor(4, 11);
  EXPECT_TRUE(Near(shot.pixelColor(4, 89), thumb));
  EXPECT_FALSE(Near(shot.pixelColor(4, 20), thumb));
}

TEST(SkinPainting, ButtonSwitchesToItsMouseSkin) {
  ZephStechButton button;
  KindrelSkins::Button(button);
  button.resize(80, button.height());
  // Pixel (40,4) lies in the middle section. Since button_center is one pixel wide, column 0 is
  // compared.
  const QColor normal = Opaque(button.grab().toImage().pixel(40, 4));
  button.MouseInControl(true);
  const QColor hover = Opaque(button.grab().toImage().pixel(40, 4));
  EXPECT_TRUE(Near(normal, Opaque(Skin("button_center").pixel(0, 4))));
  EXPECT_TRUE(Near(hover, Opaque(Skin("button_mouse_center").pixel(0, 4))));
}

TEST(SkinPainting, PickerDrawsAReplacedVehicleOnItsOwnBackWithTheLabel) {
  ZephPageGraphicControl grid;
  KindrelSkins::Picker(grid);
  grid.resize(792, 736);
  grid.AddPage("[1]\nen=All\n", 1, "en");
  QImage car(190, 120, QImage::Format_ARGB32_Premultiplied);
  car.fill(Qt::transparent);
  grid.AddImage("Infernus", 0, car, true, {}, "[411]\nen=Infernus\n", 411);
  grid.AddImage("Cheetah", 0, car, true, {}, "[415]\nen=Cheetah\n", 415);
  // The entry for id 415 marks Cheetah, the second picture, so it is drawn on the replaced back
  // with its label.
  grid.SetDisabledNames({"415=Turbo Pack"});
  const QImage shot = grid.grab().toImage();
  // Header: 30 + 29 + 110; the second picture starts at x 310.
  const int top = 169;
  EXPECT_TRUE(
      Near(Opaque(shot.pixel(60 + 20, top + 20)), Opaque(Skin("picture_back").pixel(20, 20))));
  EXPECT_TRUE(Near(Opaque(shot.pixel(310 + 20, top + 20)),
                   Opaque(Skin("picture_back_replaced").pixel(20, 20))));
  // The ribbon of the replaced label, not on the normal one.
  const QColor ribbon = Opaque(Skin("picture_label").pixel(20, 90));
  EXPECT_TRUE(Near(Opaque(shot.pixel(310 + 20, top + 90)), ribbon));
  // The normal picture has no ribbon at the same spot.
  EXPECT_FALSE(Near(Opaque(shot.pixel(60 + 20, top + 90)), ribbon));
  // Background of the picker where nothing else is drawn.
  EXPECT_TRUE(Near(Opaque(shot.pixel(700, 60)), Opaque(Skin("picker_background").pixel(700, 60))));
}

TEST(SkinPainting, StripDrawsItsPicturesAndTheirShadow) {
  TNbImageScroll strip;
  KindrelSkins::ScreenshotStrip(strip);
  // The strip is made 547 high. The white fill below gives the shadow a known background.
  strip.resize(strip.width(), 547);
  QImage shot(200, 100, QImage::Format_RGB32);
  shot.fill(QColor(0, 200, 0));
  strip.AddPicture(shot);
  QPalette colours = strip.palette();
  colours.setColor(QPalette::Window, Qt::white);
  strip.setPalette(colours);
  strip.setAutoFillBackground(true);
  const QImage image = strip.grab().toImage();
  // Inside the picture, the pixel is the screenshot's own green.
  EXPECT_EQ(Opaque(image.pixel(60, 60)), QColor(0, 200, 0));
  // The shadow darkens the white just above the picture's top edge (y 34).
  EXPECT_LT(qGray(image.pixel(60, 33)), 200);
  // Farther above, at y 20, the background is plain white, so the shadow is only a thin band.
  EXPECT_EQ(Opaque(image.pixel(60, 20)), QColor(Qt::white));
}

} // namespace
} // namespace kindrel
