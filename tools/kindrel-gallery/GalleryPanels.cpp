// The gallery's other sections: control states, the vehicle picker, the
// screenshot viewer and the language picker.

#include "GalleryWidgets.h"
#include "GalleryWindow.h"
#include "SampleArt.h"

#include "app/TfrmLanguage.h"
#include "app/TfrmScrinShot.h"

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

// Column heading for each row of the states panel: a 170 by 14 label at size 10 in the muted text
// colour.
ZephLabelColor *Caption(QWidget *parent, int x, int y, const QString &text) {
  auto *label = Label(parent, QRect(x, y, 170, 14), text, 10);
  label->FontColor(KindrelSkins::MutedTextColor);
  return label;
}

// A skinned text button: top picks the skin used for the Exit buttons, otherwise the normal button
// skin is used. AutoSize is on, so the width follows the caption, which the finish button relies
// on to centre itself.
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

// Lays out one row per control type on a dark panel, each control in several states, stepping y
// down the panel. Every widget is created as a child of p, so Qt deletes them together with it.
void GalleryWindow::BuildStates(QWidget *p) {
  p->setAutoFillBackground(true);
  QPalette colours = p->palette();
  // setAutoFillBackground above makes this Window colour paint behind the children.
  colours.setColor(QPalette::Window, QColor(0x16, 0x19, 0x1E));
  p->setPalette(colours);

  // Indexed by state: 0 normal, 1 mouse, 2 pressed, 3 disabled. The rows below rely on this order.
  const QString states[] = {t_.Normal, t_.Mouse, t_.Pressed, t_.Disabled};
  int y = 16;
  Caption(p, 20, y, "ZephStechButton");
  Button(p, 20, y + 20, t_.Install);
  // The three text buttons stand 150 px apart and show normal, mouse-over and disabled; this row
  // has no pressed button.
  Button(p, 170, y + 20, t_.Install)->MouseInControl(true);
  Button(p, 320, y + 20, t_.Install)->setEnabled(false);
  Button(p, 470, y + 14, t_.Exit, true);
  Button(p, 600, y + 14, t_.Exit, true)->MouseInControl(true);
  // Captions go only under the states shown. The disabled caption, index 3, goes to column 2, at x
  // = 20 + 150 * 2 = 320, under the disabled button.
  for (int i : {0, 1, 3}) {
    Caption(p, 20 + 150 * (i == 3 ? 2 : i), y + 52, states[i]);
  }

  y = 100;
  Caption(p, 20, y, "ZephImageButton");
  // Column i shows state i for both an arrow button and a close button: 0 as built, 1 highlighted,
  // 2 pressed, 3 disabled.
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
  // Columns go unchecked, checked, unchecked under the mouse, then checked under the mouse: i % 2
  // picks the tick and i >= 2 the hover.
  const QString boxCaptions[] = {t_.Remember, t_.Remember, t_.Mouse, t_.Mouse};
  for (int i = 0; i < 4; ++i) {
    auto *box = new ZephCheckBox(p);
    KindrelSkins::CheckBox(*box);
    box->Checked(i % 2 == 1);
    box->MouseInControl(i >= 2);
    box->move(20 + 150 * i, y + 22);
    // Each caption sits 18 px right of its box, at x 38 against 20.
    Label(p, QRect(38 + 150 * i, y + 20, 120, 16), boxCaptions[i], 11);
  }

  y = 240;
  Caption(p, 20, y, "ZephLabelButton");
  // Three type selectors side by side: one at rest, one under the mouse, one mid-animation.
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
  // A bar at 40 %: Max 100 and Position 40.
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
  // The same label text twice, in the accent colour and in white, side by side.
  auto *link = Label(p, QRect(20, y + 20, 200, 16), "www.fennwick.com", 12);
  link->FontColor(KindrelSkins::AccentColor);
  auto *linkHover = Label(p, QRect(250, y + 20, 200, 16), "www.fennwick.com", 12);
  linkHover->FontColor(Qt::white);

  // The finish screen's frame with its three offers.
  y = 440;
  Picture(p, QPoint(20, y), Skin("frame_finish"));
  auto *status = Label(p, QRect(30, y + 6, 310, 24), t_.Success, 11, true);
  status->setWordWrap(true);
  // The font falls to 10 points for texts over 48 characters: the English text has 52, while the
  // Russian has 42 and keeps 11.
  status->setFont(UiFont(t_.Success.size() > 48 ? 10 : 11, true));
  // t_.Offers must hold at least three entries. Each checked box and its caption sit 15 px below
  // the one before.
  for (int i = 0; i < 3; ++i) {
    auto *box = new ZephCheckBox(p);
    KindrelSkins::CheckBox(*box);
    box->Checked(true);
    box->move(36, y + 38 + 15 * i);
    Label(p, QRect(54, y + 36 + 15 * i, 270, 16), t_.Offers[i], 11);
  }
  auto *finish = Button(p, 150, y + 98, t_.Finish);
  // Moved again once AutoSize has set the width, so the button's centre lands at x = 20 + 164 =
  // 184.
  finish->move(20 + 164 - finish->width() / 2, y + 98);
}

void GalleryWindow::BuildPicker(QWidget *w) {
  // The picker window's background picture lies under the grid, which covers the same 792 by 736
  // area from the origin.
  Picture(w, QPoint(0, 0), Skin("picker_window"));
  auto *grid = new ZephPageGraphicControl(w);
  KindrelSkins::Picker(*grid);
  grid->setGeometry(0, 0, 792, 736);
  grid->Langs.SetDataString("[en]\n0=Model is replaced by <model>\n1=Replaced\n"
                            "[ru]\n0=Модель заменена на <model>\n1=Заменено\n"
                            "[de]\n0=Das Modell wird durch <model> ersetzt\n1=Ersetzt\n");
  std::string pages;
  // One page per kind from 1 to 5, titled in all three languages from PageCaptions[kind - 1]. For
  // kind 1 the text starts [1]\nen=All.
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
  // Each vehicle has an id, a name, the body shape and paint for its drawn picture, and the page
  // it also appears on.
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
    // Each vehicle is added twice, to page 0 and to its own page, with the same picture, data and
    // id.
    grid->AddImage(v.name, 0, picture, true, QString(), data, v.id);
    grid->AddImage(v.name, v.page, picture, true, QString(), data, v.id);
  }
  grid->SetLanguage(t_.Language.toStdString());
  // The entry is keyed by id, and 415 is the Cheetah in the list above.
  grid->SetDisabledNames({"415=Cheetah Turbo Pack"});
  grid->SetActiveTab(0);

  auto *slider = new ZephSlider(w);
  KindrelSkins::PickerSlider(*slider);
  slider->setGeometry(768, 180, 16, 506);
  // The slider's Max is at least 1, even when the grid reports no scroll steps.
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
  // The real viewer, as a child of the canvas, opened on the first
  // screenshot with the mouse over the picture's right half.
  auto *viewer = new TfrmScrinShot(viewers_.ViewerA, area);
  // Qt::Widget makes the form an embedded child of area instead of a top-level window.
  viewer->setWindowFlags(Qt::Widget);
  viewers_.FramePieces = TfrmScrinShot::FramePieceSizes();
  // Fixed answers for the strip: five screenshots, with the one at index 1 selected.
  viewers_.StripSelected = [] { return 1; };
  viewers_.StripCount = [] { return 5; };
  const QImage shot =
      Screenshot(0).scaled(456, 285, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The window size of the frame around a 456 by 285 shot. It is used for the centre below and to
  // place the language picker.
  const QSize size = viewers_.Frame(shot.size()).Window;
  // The centre is reported as half that size, e.g. (300, 200) for a 600 by 400 window.
  viewers_.MainWindowCentre = [size] { return QPoint(size.width() / 2, size.height() / 2); };
  viewers_.NbImageScrollImageClick(shot, 1);
  ScreenshotViewer &shown = viewers_.ViewerA;
  // With the timer stopped and Alpha set to 255, the viewer stays as drawn.
  shown.TimerRunning = false;
  shown.Alpha = 255;
  shown.imgBackMouseMove(shown.Screen.center() + QPoint(40, 0), false);

  auto *languages = new QWidget(area);
  // Placed 40 px right of the viewer's window, PickerWidth wide and 72 high.
  languages->setGeometry(size.width() + 40, 0, TfrmLanguage::PickerWidth, 72);
  BuildLanguagePicker(languages);
}

void GalleryWindow::BuildLanguagePicker(QWidget *area) {
  const struct {
    const char *code, *name, *flag;
  } rows[] = {
      {"RU", "Русский", "flag_ru"}, {"EN", "English", "flag_en"}, {"DE", "Deutsch", "flag_de"}};
  for (const auto &row : rows) {
    // languageList_ owns each entry, and each entry is registered with languages_ before the
    // picker is built from that manager.
    languageList_.push_back(
        std::make_unique<TkoLang>(row.code, row.name, std::vector<std::string>{}, Skin(row.flag)));
    languageList_.back()->LangManager(&languages_);
  }
  auto *picker = new TfrmLanguage(languages_, area);
  picker->setWindowFlags(Qt::Widget);
  picker->move(0, 0);
  picker->show();
}

} // namespace kindrel::gallery
