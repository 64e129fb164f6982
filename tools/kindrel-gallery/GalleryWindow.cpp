/*
 * Builds the gallery canvas: a fixed-size dark window split into four titled sections, each a
 * child widget that one builder fills with skinned controls on the sample texts. The constructor
 * copies the texts into t_ so every builder reads them. Each builder places its controls in
 * coordinates relative to its own section widget. The main-window section copies the real layout
 * with pictures, labels, buttons, a scrolling description and a screenshot strip.
 */
#include "GalleryWindow.h"

#include "GalleryWidgets.h"
#include "SampleArt.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/TNbImageScroll.h"
#include "controls/ZephCheckBox.h"
#include "controls/ZephImageButton.h"
#include "controls/ZephLabel.h"
#include "controls/ZephLabelButton.h"
#include "controls/ZephLabelColor.h"
#include "controls/ZephPageGraphicControl.h"
#include "controls/ZephSlider.h"
#include "controls/ZephStechButton.h"

namespace kindrel::gallery {

using ControlResources::Skin;
using ControlResources::UiFont;

GalleryWindow::GalleryWindow(const GalleryTexts &texts, QWidget *parent)
    : QWidget(parent), t_(texts) {
  setFixedSize(1955, 1475);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(0x0B, 0x0C, 0x0F));
  setPalette(colours);
  // Headings sit 26 px above each area, so the sections start at y 36 and 712 to leave room for
  // them.
  BuildMainWindow(Section(t_.SectionMain, QRect(20, 36, 1095, 601)));
  BuildStates(Section(t_.SectionStates, QRect(1135, 36, 800, 601)));
  BuildPicker(Section(t_.SectionPicker, QRect(20, 712, 809, 743)));
  BuildViewer(Section(t_.SectionViewer, QRect(850, 712, 1085, 743)));
}

// Draws the title above the area rather than inside it, and returns an empty child placed on the
// area for the caller to fill.
QWidget *GalleryWindow::Section(const QString &title, const QRect &area) {
  auto *heading = Label(this, QRect(area.x(), area.y() - 26, area.width(), 20), title, 14, true);
  heading->FontColor(KindrelSkins::AccentColor);
  auto *widget = new QWidget(this);
  widget->setGeometry(area);
  return widget;
}

void GalleryWindow::BuildMainWindow(QWidget *w) {
  Picture(w, QPoint(0, 0), Skin("main_background"));

  // Author and uploader blocks, replace-model block.
  Picture(w, QPoint(44, 34), Skin("frame_author"));
  Row(w, QPoint(50, 38), t_.AuthorCaption, t_.AuthorName, 144);
  Row(w, QPoint(50, 53), t_.WebCaption, t_.WebText, 144);
  Picture(w, QPoint(44, 84), Skin("frame_author"));
  Row(w, QPoint(50, 88), t_.UploaderCaption, t_.UploaderName, 144);

  // A picker-skinned painter renders the sample sports car as the model picture, which is then
  // scaled to fit 128 x 115 without distortion.
  ZephPageGraphicControl painter;
  KindrelSkins::Picker(painter);
  const QImage model =
      painter.DrawMainPicture(VehiclePicture(BodyKind::Sports, QColor(200, 40, 40)), true);
  Picture(w, QPoint(243, 7), model.scaled(128, 115, Qt::KeepAspectRatio, Qt::SmoothTransformation),
          QSize(128, 115));
  Picture(w, QPoint(229, 126), Skin("frame_model"));
  CentredRow(w, QRect(229, 126, 156, 25), t_.Replaces, t_.ModelName);
  auto *change = new ZephStechButton(w);
  KindrelSkins::Button(*change);
  change->AutoSize(true);
  change->Caption(t_.Change);
  // Centres the auto-sized button on x 307, so a button 80 px wide goes to x 267.
  change->move(307 - change->width() / 2, 156);

  Picture(w, QPoint(41, 195), Skin("frame_modname"));
  auto *name = Label(w, QRect(39, 201, 353, 16), t_.ModName, 12, true);
  name->setAlignment(Qt::AlignCenter);

  auto *description = new ZephLabel(w);
  description->setGeometry(45, 230, 319, 99);
  description->setFont(UiFont(11));
  description->FontColor(KindrelSkins::TextColor);
  auto *slider = new ZephSlider(w);
  slider->setGeometry(377, 228, 8, 100);
  KindrelSkins::DescriptionSlider(*slider);
  // The slider follows the label's scroll range and hides when there is nothing to scroll, and
  // moving it scrolls the label. Both handlers are set before Caption and UpdateLines so any
  // change those report reaches the slider.
  description->OnCaptionChange = [slider](TNbCustomLabel *, int max, int) {
    if (slider->Max() != max) {
      slider->Max(max);
    }
    slider->setVisible(max != 0);
  };
  slider->OnScroll = [description](ZephSlider *, int position) {
    description->ScrollPos(position);
  };
  description->Caption(t_.Description);
  description->UpdateLines();

  Label(w, QRect(204, 348, 180, 14), t_.TypeCaption, 11)->setAlignment(Qt::AlignCenter);
  auto *type = new ZephLabelButton(w);
  KindrelSkins::TypeSelector(*type);
  type->CaptionList(t_.TypeCaptions);
  // Centres the selector in the 178 px span starting at x 203.
  type->move(203 + (178 - type->width()) / 2, 369);
  auto *save = new ZephCheckBox(w);
  KindrelSkins::CheckBox(*save);
  save->move(260, 399);
  save->Checked(true);
  Label(w, QRect(276, 397, 110, 16), t_.Remember, 11);

  Label(w, QRect(40, 457, 330, 13), t_.SelectFolder, 11);
  Picture(w, QPoint(83, 484), Skin("edit_back"));
  auto *path = Label(w, QRect(89, 491, 163, 16), "C:\\Games\\GTA San Andreas\\", 11);
  path->setAutoFillBackground(true);
  QPalette texture = path->palette();
  // The path label fills its background with the edit texture as a brush instead of a plain
  // colour.
  texture.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(Skin("edit_texture"))));
  path->setPalette(texture);
  auto *browse = new ZephStechButton(w);
  KindrelSkins::Button(*browse);
  browse->setGeometry(254, 484, 71, browse->height());
  browse->Caption(t_.Browse);
  auto *install = new ZephStechButton(w);
  KindrelSkins::Button(*install);
  install->setGeometry(168, 527, 67, install->height());
  install->AlignPosition = apCenter;
  install->TextMargin = 30;
  install->AutoSize(true);
  install->Caption(t_.Install);

  auto *attention = Label(w, QRect(31, 560, 62, 11), t_.Attention, 9, true);
  attention->FontColor(KindrelSkins::WarningColor);
  auto *warning = Label(w, QRect(98, 559, 295, 43), t_.Warning, 10);
  warning->setWordWrap(true);
  warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  warning->FontColor(KindrelSkins::MutedTextColor);

  auto *language = new ZephStechButton(w);
  KindrelSkins::TopButton(*language);
  language->setGeometry(644, 14, 98, language->height());
  language->Caption(t_.LanguageCode);
  auto *exit = new ZephStechButton(w);
  KindrelSkins::TopButton(*exit);
  exit->setGeometry(742, 14, 60, exit->height());
  exit->Caption(t_.Exit);
  // When the exit caption is wider than 48 px in the button's font, the button switches to
  // UiFont(11, true).
  if (exit->fontMetrics().horizontalAdvance(t_.Exit) > 48) {
    exit->setFont(UiFont(11, true));
  }

  auto *version = Label(w, QRect(497, 580, 139, 14), "Kindrel v3.01", 11);
  version->FontColor(KindrelSkins::MutedTextColor);
  auto *site = Label(w, QRect(643, 579, 133, 16), "www.fennwick.com", 11);
  site->FontColor(KindrelSkins::AccentColor);
  site->FontColorMouse(Qt::white);
  site->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  auto *strip = new TNbImageScroll(w);
  KindrelSkins::ScreenshotStrip(*strip);
  strip->setGeometry(881, 26, strip->width(), 547);
  // Updates are locked while the five screenshots are added and unlocked once afterwards.
  strip->LockUpdate();
  for (int i = 0; i < 5; ++i) {
    strip->AddPicture(Screenshot(i));
  }
  strip->UnlockUpdate();
  auto *up = new ZephImageButton(w);
  KindrelSkins::StripUpButton(*up);
  up->move(902, 3);
  // Each arrow starts enabled or disabled from what the strip's FindNext and FindFirst report
  // after loading.
  up->setEnabled(strip->FindNext());
  auto *down = new ZephImageButton(w);
  KindrelSkins::StripDownButton(*down);
  down->move(902, 575);
  down->setEnabled(strip->FindFirst());
}

} // namespace kindrel::gallery
