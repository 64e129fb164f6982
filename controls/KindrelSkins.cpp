/*
 * Applies the program's art, colours, fonts and layout numbers to each kind of control, one
 * function per use. Every picture is fetched by name through ControlResources::Skin, which decodes
 * it once and caches it, so these functions belong on the windows' thread and the first call for a
 * name pays its decode. The three-piece buttons and the selector follow one naming scheme and
 * finish with ApplySkin once every field is set. The picker grid is dressed in two halves, so its
 * own art can wait until it first shows. The last two functions build plain picture labels and
 * text labels.
 */
#include "KindrelSkins.h"

#include "ControlResources.h"
#include "TNbImageScroll.h"
#include "ZephCheckBox.h"
#include "ZephImageButton.h"
#include "ZephLabelButton.h"
#include "ZephLabelColor.h"
#include "ZephPageGraphicControl.h"
#include "ZephProgressPng.h"
#include "ZephSlider.h"
#include "ZephStechButton.h"

#include <QPixmap>

namespace kindrel::KindrelSkins {

using ControlResources::Skin;
using ControlResources::UiFont;

namespace {

// The six pieces follow one naming scheme: "button" reads button_left, button_center and
// button_right, then button_mouse_left, button_mouse_center and button_mouse_right. ApplySkin
// comes last, after every image, the colours and the font are set.
void ThreePieces(ZephStechButton &button, const QString &name, int fontSize) {
  button.LeftPartButton = Skin(name + QStringLiteral("_left"));
  button.CenterPartButton = Skin(name + QStringLiteral("_center"));
  button.RightPartButton = Skin(name + QStringLiteral("_right"));
  button.LeftPartButtonMouse = Skin(name + QStringLiteral("_mouse_left"));
  button.CenterPartButtonMouse = Skin(name + QStringLiteral("_mouse_center"));
  button.RightPartButtonMouse = Skin(name + QStringLiteral("_mouse_right"));
  button.FontColorNormal = TextColor;
  button.FontColorMouse = OnAccentColor;
  button.FontColorDisabled = QColor(0x6A, 0x71, 0x7C);
  button.setFont(UiFont(fontSize, true));
  button.ApplySkin();
}

} // namespace

void Button(ZephStechButton &button) {
  ThreePieces(button, QStringLiteral("button"), 11);
}

void TopButton(ZephStechButton &button) {
  ThreePieces(button, QStringLiteral("topbutton"), 13);
}

void TypeSelector(ZephLabelButton &button) {
  button.LeftSkin = Skin(QStringLiteral("selector_left"));
  button.CenterSkin = Skin(QStringLiteral("selector_center"));
  button.RightSkin = Skin(QStringLiteral("selector_right"));
  button.LeftSkinMouse = Skin(QStringLiteral("selector_mouse_left"));
  button.CenterSkinMouse = Skin(QStringLiteral("selector_mouse_center"));
  button.RightSkinMouse = Skin(QStringLiteral("selector_mouse_right"));
  button.FontColorNormal = TextColor;
  button.FontColorMouse = OnAccentColor;
  button.setFont(UiFont(11, true));
  button.ApplySkin();
}

void StripUpButton(ZephImageButton &button) {
  button.SkinImage(Skin(QStringLiteral("arrow_up")));
}

void StripDownButton(ZephImageButton &button) {
  button.SkinImage(Skin(QStringLiteral("arrow_down")));
}

void CloseButton(ZephImageButton &button) {
  button.SkinImage(Skin(QStringLiteral("close_button")));
}

void ViewerPreviousButton(ZephImageButton &button) {
  button.SkinImage(Skin(QStringLiteral("viewer_prev")));
  // The two viewer arrows, unlike the other image buttons, turn HoverByMouse off.
  button.HoverByMouse = false;
}

void ViewerNextButton(ZephImageButton &button) {
  button.SkinImage(Skin(QStringLiteral("viewer_next")));
  button.HoverByMouse = false;
}

void CheckBox(ZephCheckBox &box) {
  box.Skin(Skin(QStringLiteral("checkbox")));
}

void DescriptionSlider(ZephSlider &slider) {
  slider.TrackImage = Skin(QStringLiteral("slider_track"));
  slider.ThumbImage = Skin(QStringLiteral("slider_thumb"));
  // The images are assigned as plain fields, so a repaint is asked for to show them.
  slider.update();
}

void PickerSlider(ZephSlider &slider) {
  slider.TrackImage = Skin(QStringLiteral("slider_track_wide"));
  slider.ThumbImage = Skin(QStringLiteral("slider_thumb_wide"));
  slider.update();
}

void Progress(ZephProgressPng &progress) {
  progress.ProgressImage = Skin(QStringLiteral("progress_fill"));
  progress.DecorImage = Skin(QStringLiteral("progress_decor"));
  progress.LeftImage = Skin(QStringLiteral("progress_left"));
  progress.RightImage = Skin(QStringLiteral("progress_right"));
  // Four pixels are kept clear at each side and at top and bottom. The background goes in last,
  // through its own setter.
  progress.LeftRightMargin = 4;
  progress.TopBottomMargin = 4;
  progress.DrawStyle = 0;
  progress.BackgroundImage(Skin(QStringLiteral("progress_back")));
}

void ScreenshotStrip(TNbImageScroll &strip) {
  strip.SpaceImages = 2;
  strip.Margin = 3;
  strip.DrawShadow = true;
  strip.ShowGrid(false);
  strip.MaxImageHeight(135);
  strip.ScrollSpeed(15);
}

void Picker(ZephPageGraphicControl &grid) {
  // Layout first, then art. A window that wants the art later calls PickerLayout alone, and
  // PickerArt when the grid first shows.
  PickerLayout(grid);
  PickerArt(grid);
}

void PickerLayout(ZephPageGraphicControl &grid) {
  grid.TabsTop = 110;
  grid.MaxTabsWidth = 40;
  grid.MaxWidthTab = 65;
  grid.TabBufferHeight = 20;
  // The tab key colour and the disabled-label colour come as stored blue-green-red numbers and are
  // turned into colours by ColorFromBgr.
  grid.TabTransparentColor = ControlResources::ColorFromBgr(16712191);
  grid.LineCount = 3;
  grid.LeftFirstImageMargin = 60;
  grid.TopFirstImageMargin = 29;
  grid.TopImageMargin = 90;
  grid.ImageMargin = 60;
  grid.LabelDisableDeltaWidth = -7;
  grid.LabelDisableDeltaTop = 80;
  grid.LabelDisableText = QStringLiteral("Заменено");
  grid.FontColorDisableImages = ControlResources::ColorFromBgr(11921371);
  grid.TransparentColor = QColor(255, 0, 255);
  grid.Transparent = true;
  // The picture backgrounds and tab pieces are read here, not in PickerArt, so calling
  // PickerLayout alone already decodes them.
  grid.PictureBack = Skin(QStringLiteral("picture_back"));
  grid.PictureBackDisable = Skin(QStringLiteral("picture_back_replaced"));
  grid.TabSkin = Skin(QStringLiteral("tab"));
  grid.TabSkinMouse = Skin(QStringLiteral("tab_mouse"));
  grid.ActiveTabSkin = Skin(QStringLiteral("tab_active"));
  grid.FontLabels = UiFont(11, true);
  grid.FontLabelsColor = Qt::white;
  grid.LabelFontDisable = UiFont(11, true);
  grid.LabelFontDisableColor = Qt::black;
  grid.update();
}

void PickerArt(ZephPageGraphicControl &grid) {
  // Only these two pieces are left for later. Asking for them here is what decodes them, unless
  // DecodeAhead has already started them.
  grid.BackgroundImage = Skin(QStringLiteral("picker_background"));
  grid.PictureLabel = Skin(QStringLiteral("picture_label"));
  grid.update();
}

QLabel *Picture(QWidget *parent, const QPoint &at, const QImage &image, const QSize &box) {
  auto *label = new QLabel(parent);
  label->setPixmap(QPixmap::fromImage(image));
  // A default box is invalid, so the label takes the picture's own size: a 190×120 picture at (10,
  // 20) gets the rectangle (10, 20, 190, 120). The parent owns the new label.
  label->setGeometry(QRect(at, box.isValid() ? box : image.size()));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

ZephLabelColor *Label(QWidget *parent, const QRect &area, const QString &text, int pixelSize,
                      bool bold) {
  auto *label = new ZephLabelColor(parent);
  label->setFont(UiFont(pixelSize, bold));
  // The text colour shows normally and the accent colour under the mouse. The parent owns the
  // label.
  label->FontColor(TextColor);
  label->FontColorMouse(AccentColor);
  label->setGeometry(area);
  label->setText(text);
  return label;
}

} // namespace kindrel::KindrelSkins
