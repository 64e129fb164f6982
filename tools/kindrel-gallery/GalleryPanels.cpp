// The gallery's other sections: control states, the vehicle picker, the
// screenshot viewer and the language picker.

#include "GalleryWidgets.h"
#include "GalleryWindow.h"
#include "SampleArt.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/ZephCheckBox.h"
#include "controls/ZephImageButton.h"
#include "controls/ZephLabelButton.h"
#include "controls/ZephPageGraphicControl.h"
#include "controls/ZephProgressPng.h"
#include "controls/ZephSlider.h"
#include "controls/ZephStechButton.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace kindrel::gallery {

using ControlResources::Skin;
using ControlResources::UiFont;

namespace {

ZephLabelColor *Caption(QWidget *parent, int x, int y, const QString &text) {
  auto *label = Label(parent, QRect(x, y, 170, 14), text, 10);
  label->FontColor(KindrelSkins::MutedTextColor);
  return label;
}

ZephStechButton *Button(QWidget *parent, int x, int y, const QString &text, bool top = false) {
  auto *button = new ZephStechButton(parent);
  top ? KindrelSkins::TopButton(*button) : KindrelSkins::Button(*button);
  button->TextMargin = 36;
  button->AutoSize(true);
  button->Caption(text);
  button->move(x, y);
  return button;
}

} // namespace

void GalleryWindow::BuildStates(QWidget *p) {
  p->setAutoFillBackground(true);
  QPalette colours = p->palette();
  colours.setColor(QPalette::Window, QColor(0x16, 0x19, 0x1E));
  p->setPalette(colours);

  const QString states[] = {t_.Normal, t_.Mouse, t_.Pressed, t_.Disabled};
  int y = 16;
  Caption(p, 20, y, "ZephStechButton");
  Button(p, 20, y + 20, t_.Install);
  Button(p, 170, y + 20, t_.Install)->MouseInControl(true);
  Button(p, 320, y + 20, t_.Install)->setEnabled(false);
  Button(p, 470, y + 14, t_.Exit, true);
  Button(p, 600, y + 14, t_.Exit, true)->MouseInControl(true);
  for (int i : {0, 1, 3}) {
    Caption(p, 20 + 150 * (i == 3 ? 2 : i), y + 52, states[i]);
  }

  y = 100;
  Caption(p, 20, y, "ZephImageButton");
  for (int i = 0; i < 4; ++i) {
    auto *arrow = new ZephImageButton(p);
    KindrelSkins::StripUpButton(*arrow);
    arrow->move(20 + 110 * i, y + 22);
    auto *close = new ZephImageButton(p);
    KindrelSkins::CloseButton(*close);
    close->move(470 + 60 * i, y + 18);
    for (ZephImageButton *b : {arrow, close}) {
      if (i == 1) {
        b->Highlighted(true);
      } else if (i == 2) {
        b->Pressed(true);
      } else if (i == 3) {
        b->setEnabled(false);
      }
    }
    Caption(p, 20 + 110 * i, y + 50, states[i]);
  }

  y = 180;
  Caption(p, 20, y, "ZephCheckBox");
  const QString boxCaptions[] = {t_.Remember, t_.Remember, t_.Mouse, t_.Mouse};
  for (int i = 0; i < 4; ++i) {
    auto *box = new ZephCheckBox(p);
    KindrelSkins::CheckBox(*box);
    box->Checked(i % 2 == 1);
    box->MouseInControl(i >= 2);
    box->move(20 + 150 * i, y + 22);
    Label(p, QRect(38 + 150 * i, y + 20, 120, 16), boxCaptions[i], 11);
  }

  y = 240;
  Caption(p, 20, y, "ZephLabelButton");
  auto *type = new ZephLabelButton(p);
  KindrelSkins::TypeSelector(*type);
  type->CaptionList(t_.TypeCaptions);
  type->move(20, y + 20);
  auto *hover = new ZephLabelButton(p);
  KindrelSkins::TypeSelector(*hover);
  hover->CaptionList(t_.TypeCaptions);
  hover->MouseInControl(true);
  hover->move(250, y + 20);
  auto *typing = new ZephLabelButton(p);
  KindrelSkins::TypeSelector(*typing);
  typing->CaptionList(t_.TypeCaptions);
  typing->Advance();
  // Stopped half-way through typing the next caption.
  const int ticks = int(t_.TypeCaptions[0].size()) + 1 + int(t_.TypeCaptions[1].size()) / 2;
  for (int i = 0; i < ticks; ++i) {
    typing->AnimationTick();
  }
  typing->move(480, y + 20);

  y = 310;
  Caption(p, 20, y, "ZephProgressPng — 40 %");
  auto *progress = new ZephProgressPng(p);
  KindrelSkins::Progress(*progress);
  progress->Max(100);
  progress->Position(40);
  progress->move(20, y + 20);
  auto *full = new ZephProgressPng(p);
  KindrelSkins::Progress(*full);
  full->Position(100);
  full->move(290, y + 20);

  y = 380;
  Caption(p, 20, y, "ZephLabelColor");
  auto *link = Label(p, QRect(20, y + 20, 200, 16), "www.fennwick.com", 12);
  link->FontColor(KindrelSkins::AccentColor);
  auto *linkHover = Label(p, QRect(250, y + 20, 200, 16), "www.fennwick.com", 12);
  linkHover->FontColor(Qt::white);

  // The finish screen's frame with its three offers.
  y = 440;
  Picture(p, QPoint(20, y), Skin("frame_finish"));
  auto *status = Label(p, QRect(30, y + 6, 310, 24), t_.Success, 11, true);
  status->setWordWrap(true);
  status->setFont(UiFont(t_.Success.size() > 48 ? 10 : 11, true));
  for (int i = 0; i < 3; ++i) {
    auto *box = new ZephCheckBox(p);
    KindrelSkins::CheckBox(*box);
    box->Checked(true);
    box->move(36, y + 38 + 15 * i);
    Label(p, QRect(54, y + 36 + 15 * i, 270, 16), t_.Offers[i], 11);
  }
  auto *finish = Button(p, 150, y + 98, t_.Finish);
  finish->move(20 + 164 - finish->width() / 2, y + 98);
}

void GalleryWindow::BuildPicker(QWidget *w) {
  Picture(w, QPoint(0, 0), Skin("picker_window"));
  auto *grid = new ZephPageGraphicControl(w);
  KindrelSkins::Picker(*grid);
  grid->setGeometry(0, 0, 792, 736);
  grid->Langs.SetDataString("[en]\n0=Model is replaced by <model>\n1=Replaced\n"
                            "[ru]\n0=Модель заменена на <model>\n1=Заменено\n"
                            "[de]\n0=Das Modell wird durch <model> ersetzt\n1=Ersetzt\n");
  std::string pages;
  for (int kind = 1; kind <= 5; ++kind) {
    const GalleryTexts en = TextsFor("en");
    const GalleryTexts ru = TextsFor("ru");
    const GalleryTexts de = TextsFor("de");
    const std::string text = "[" + std::to_string(kind) +
                             "]\nen=" + en.PageCaptions[kind - 1].toStdString() +
                             "\nru=" + ru.PageCaptions[kind - 1].toStdString() +
                             "\nde=" + de.PageCaptions[kind - 1].toStdString() + "\n";
    grid->AddPage(text, kind, t_.Language.toStdString());
  }
  struct Vehicle {
    uint32_t id;
    const char *name;
    BodyKind kind;
    QColor paint;
    int page;
  };
  const Vehicle vehicles[] = {
      {411, "Infernus", BodyKind::Sports, QColor(200, 40, 40), 1},
      {402, "Buffalo", BodyKind::Sedan, QColor(40, 110, 210), 1},
      {415, "Cheetah", BodyKind::Sports, QColor(240, 190, 40), 1},
      {400, "Landstalker", BodyKind::Jeep, QColor(70, 140, 80), 3},
      {418, "Moonbeam", BodyKind::Van, QColor(210, 210, 215), 2},
      {414, "Mule", BodyKind::Truck, QColor(150, 120, 90), 2},
      {421, "Washington", BodyKind::Sedan, QColor(40, 40, 46), 1},
      {489, "Rancher", BodyKind::Jeep, QColor(180, 70, 30), 3},
      {482, "Burrito", BodyKind::Van, QColor(60, 60, 150), 2},
  };
  for (const Vehicle &v : vehicles) {
    const std::string data = "[" + std::to_string(v.id) + "]\nen=" + v.name + "\nru=" + v.name +
                             "\nde=" + v.name + "\n[N3]\n0=" + v.name + ".dff\n";
    const QImage picture = VehiclePicture(v.kind, v.paint);
    grid->AddImage(v.name, 0, picture, true, QString(), data, v.id);
    grid->AddImage(v.name, v.page, picture, true, QString(), data, v.id);
  }
  grid->SetLanguage(t_.Language.toStdString());
  grid->SetDisabledNames({"415=Cheetah Turbo Pack"});
  grid->SetActiveTab(0);

  auto *slider = new ZephSlider(w);
  KindrelSkins::PickerSlider(*slider);
  slider->setGeometry(768, 180, 16, 506);
  slider->Max(std::max(1, grid->GetScrollCount()));
  auto *close = new ZephImageButton(w);
  KindrelSkins::CloseButton(*close);
  close->move(744, 16);
  // The mouse resting on the third tab shows its hover skin.
  QMouseEvent move(QEvent::MouseMove, QPointF(2.5 * grid->TabWidth(), 125), QPointF(), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &move);
}

void GalleryWindow::BuildViewer(QWidget *area) {
  // The frame pieces laid out around a screenshot as the viewer does.
  auto *viewer = new QWidget(area);
  const QImage shot =
      Screenshot(0).scaled(456, 285, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage piece[17];
  for (int i = 1; i <= 16; ++i) {
    piece[i] = Skin(QStringLiteral("viewer/Image%1").arg(i));
  }
  const int sw = shot.width();
  const int sh = shot.height();
  const int w3 = sw - piece[2].width() - piece[4].width();
  const int h8 = sh - piece[6].height() - piece[10].height();
  viewer->setGeometry(0, 0, sw + piece[8].width() + piece[9].width(),
                      sh + piece[3].height() + piece[14].height());
  Picture(viewer, QPoint(piece[1].width(), piece[4].height()), shot);
  auto put = [&](int n, int x, int y, int width = -1, int height = -1) {
    const QSize size(width < 0 ? piece[n].width() : width, height < 0 ? piece[n].height() : height);
    Picture(viewer, QPoint(x, y), piece[n].scaled(size), size);
  };
  const int x5 = piece[1].width() + piece[2].width() + w3 + piece[4].width();
  put(1, 0, 0);
  put(2, piece[1].width(), 0);
  put(3, piece[1].width() + piece[2].width(), 0, w3);
  put(4, piece[1].width() + piece[2].width() + w3, 0);
  put(5, x5, 0);
  put(6, 0, piece[1].height());
  put(7, x5, piece[5].height());
  put(8, piece[1].width() - piece[8].width(), piece[1].height() + piece[6].height(), -1, h8);
  put(9, x5, piece[5].height() + piece[7].height(), -1, h8);
  put(10, 0, piece[1].height() + piece[6].height() + h8);
  put(11, x5, piece[5].height() + piece[7].height() + h8);
  const int bottom = piece[1].height() + piece[6].height() + h8 + piece[10].height();
  put(12, 0, bottom);
  put(13, piece[12].width(), bottom);
  put(14, piece[12].width() + piece[13].width(), bottom, w3);
  put(15, piece[12].width() + piece[13].width() + w3, bottom);
  put(16, piece[12].width() + piece[13].width() + w3 + piece[15].width(), bottom);
  auto *close = new ZephImageButton(viewer);
  KindrelSkins::CloseButton(*close);
  close->move(sw - close->width() + 4, piece[4].height() + 4);
  auto *previous = new ZephImageButton(viewer);
  KindrelSkins::ViewerPreviousButton(*previous);
  previous->move(piece[1].width(), piece[4].height() + sh / 2 - previous->height() / 2);
  auto *next = new ZephImageButton(viewer);
  KindrelSkins::ViewerNextButton(*next);
  next->move(piece[1].width() + sw - next->width(),
             piece[4].height() + sh / 2 - next->height() / 2);
  next->Highlighted(true);

  auto *languages = new QWidget(area);
  languages->setGeometry(viewer->width() + 40, 0, 140, 72);
  BuildLanguagePicker(languages);
}

void GalleryWindow::BuildLanguagePicker(QWidget *area) {
  Picture(area, QPoint(0, 0), Skin("language_back").scaled(area->size()), area->size());
  const char *flags[] = {"flag_ru", "flag_en", "flag_de"};
  const char *names[] = {"Русский", "English", "Deutsch"};
  for (int i = 0; i < 3; ++i) {
    Picture(area, QPoint(2, i * 24), Skin(flags[i]), QSize(28, 24));
    auto *label = Label(area, QRect(32, i * 24, area->width() - 34, 24), names[i], 12);
    label->FontColor(QColor(246, 246, 246));
    label->setAlignment(Qt::AlignCenter);
  }
}

} // namespace kindrel::gallery
