/*
 * Builds TfrmMain's widgets at fixed pixel places. BuildControls makes the info blocks first, then
 * the type selector, the path edit with its progress bar, the install, language and exit buttons
 * and the footer labels, and last the finish screen and the screenshot strip. Qt stacks a later
 * sibling above an earlier one, so this order decides which widget lies on top where two overlap.
 * The helpers in the unnamed namespace build skinned frames, check boxes and buttons.
 */
#include "TfrmMain.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/TNbImageScroll.h"
#include "controls/ZephCheckBox.h"
#include "controls/ZephImageButton.h"
#include "controls/ZephLabel.h"
#include "controls/ZephLabelButton.h"
#include "controls/ZephLabelColor.h"
#include "controls/ZephProgressPng.h"
#include "controls/ZephSlider.h"
#include "controls/ZephStechButton.h"

#include <QEvent>
#include <QPalette>

namespace kindrel {

using ControlResources::Skin;
using ControlResources::UiFont;
using KindrelSkins::Label;
using KindrelSkins::Picture;

namespace {

// The frames the info actions size to their rows: the actions lay the rows
// out from the frame's left edge, so the art, with its accent bar, is a
// picture of its own a little to the left, following the frame.
class FrameArt : public QObject {
public:
  // How far the art reaches left of its frame: a frame at QRect(44, 26, 180, 33) gets art at x 38,
  // 186 wide and 33 high.
  static constexpr int Margin = 6;

  // The FrameArt is a child of the frame, so it is deleted with the frame. The art label is a
  // sibling of the frame rather than its child, so it can reach outside the frame's edge.
  FrameArt(QWidget *frame, const QImage &art) : QObject(frame), frame_(frame) {
    art_ = new QLabel(frame->parentWidget());
    art_->setPixmap(QPixmap::fromImage(art));
    art_->setScaledContents(true);
    frame->installEventFilter(this);
    Follow();
  }

protected:
  // Returns false each time, so the frame still gets every event it watches.
  bool eventFilter(QObject *, QEvent *event) override {
    const QEvent::Type type = event->type();
    // ShowToParent and HideToParent also come while the window is not shown
    // yet: a frame hidden then must take its art with it.
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
        type == QEvent::Hide || type == QEvent::ShowToParent || type == QEvent::HideToParent ||
        type == QEvent::ZOrderChange)
      Follow();
    return false;
  }

private:
  // Art is shown only while the frame is visible within its parent and has some height, so a frame
  // an action shrinks to zero rows shows no art. stackUnder keeps the art behind the frame's rows.
  void Follow() {
    art_->setGeometry(frame_->geometry().adjusted(-Margin, 0, 0, 0));
    art_->setVisible(frame_->isVisibleTo(frame_->parentWidget()) && frame_->height() > 0);
    art_->stackUnder(frame_);
  }

  QWidget *frame_;
  QLabel *art_;
};

// The FrameArt needs no pointer kept: its QObject parent, the frame, owns it.
QLabel *Frame(QWidget *parent, const QRect &area, const QString &art) {
  auto *frame = new QLabel(parent);
  frame->setGeometry(area);
  new FrameArt(frame, Skin(art));
  return frame;
}

ZephCheckBox *CheckBox(QWidget *parent, int x, int y) {
  auto *box = new ZephCheckBox(parent);
  KindrelSkins::CheckBox(*box);
  box->move(x, y);
  return box;
}

// Only the area's x, y and width are used; the height stays the skin's. For example, the 28 in
// QRect(254, 484, 71, 28) has no effect.
ZephStechButton *Button(QWidget *parent, const QRect &area) {
  auto *button = new ZephStechButton(parent);
  KindrelSkins::Button(*button);
  button->setGeometry(area.x(), area.y(), area.width(), button->height());
  return button;
}

} // namespace

void TfrmMain::BuildControls() {
  BuildInfoBlocks();

  lblTypeInstall_ = Label(this, QRect(204, 348, 180, 14), {}, 11);
  lblTypeInstall_->setAlignment(Qt::AlignCenter);
  btnTypeInstall_ = new ZephLabelButton(this);
  KindrelSkins::TypeSelector(*btnTypeInstall_);
  btnTypeInstall_->move(203, 369);
  chkSave_ = CheckBox(this, 260, 399);
  lblSave_ = Label(this, QRect(276, 397, 110, 16), {}, 11);

  lblSelectFolder_ = Label(this, QRect(40, 457, 330, 13), {}, 11);
  imgPodlojkaEdt_ = Picture(this, QPoint(83, 484), Skin("edit_back"));
  edtPath_ = new QLineEdit(this);
  edtPath_->setGeometry(89, 491, 163, 16);
  edtPath_->setFont(UiFont(11));
  edtPath_->setFrame(false);
  // The edit takes focus only on a click, never through Tab.
  edtPath_->setFocusPolicy(Qt::ClickFocus);
  // The text lies on the edit's texture, not on a plain field.
  edtPath_->setAutoFillBackground(true);
  QPalette texture = edtPath_->palette();
  texture.setBrush(QPalette::Base, QBrush(QPixmap::fromImage(Skin("edit_texture"))));
  texture.setColor(QPalette::Text, KindrelSkins::TextColor);
  // The hint of an empty edit ("No game found") must read on the dark
  // texture: the text colour, a little muted.
  QColor hint = KindrelSkins::TextColor;
  // 170 of 255 gives the hint about two thirds of the text's opacity.
  hint.setAlpha(170);
  texture.setColor(QPalette::PlaceholderText, hint);
  edtPath_->setPalette(texture);
  btnOpen_ = Button(this, QRect(254, 484, 71, 28));
  Progress_ = new ZephProgressPng(this);
  KindrelSkins::Progress(*Progress_);
  // Lies at the edit backing's place, 83,484, and is 241 wide, so it reaches x 324 and covers both
  // the edit and btnOpen (254 to 325). It is made after them, so it lies above them wherever both
  // are shown.
  Progress_->setGeometry(83, 484, 241, 28);
  Progress_->Max(100);

  btnInstall_ = Button(this, QRect(168, 527, 67, 28));
  // Longer captions grow the button on both sides.
  btnInstall_->AlignPosition = apCenter;
  btnInstall_->TextMargin = 30;
  // AutoSize is turned on after the alignment and margin, so the first sizing already uses them.
  btnInstall_->AutoSize(true);

  imgLang_ = new ZephStechButton(this);
  KindrelSkins::TopButton(*imgLang_);
  imgLang_->setGeometry(644, 14, 98, imgLang_->height());
  btnExit_ = new ZephStechButton(this);
  KindrelSkins::TopButton(*btnExit_);
  btnExit_->setGeometry(742, 14, 60, btnExit_->height());

  lblAchtung_ = Label(this, QRect(31, 560, 62, 11), {}, 9, true);
  lblAchtung_->FontColor(KindrelSkins::WarningColor);
  lblBublished_ = Label(this, QRect(98, 559, 295, 36), {}, 10);
  lblBublished_->setWordWrap(true);
  lblBublished_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblBublished_->FontColor(KindrelSkins::MutedTextColor);
  lblVersion_ = Label(this, QRect(497, 580, 139, 14), {}, 11);
  lblVersion_->FontColor(KindrelSkins::MutedTextColor);
  Label1_ = Label(this, QRect(643, 579, 160, 16), {}, 11);
  Label1_->FontColor(KindrelSkins::AccentColor);
  Label1_->FontColorMouse(Qt::white);

  BuildFinishScreen();
  BuildStrip();
}

void TfrmMain::BuildInfoBlocks() {
  // Wider than their art: the author's site is a long text.
  imgAutorFrame_ = Frame(this, QRect(44, 26, 180, 33), "frame_author");
  imgUploaderFrame_ = Frame(this, QRect(44, 86, 180, 33), "frame_author");
  // Made first, so that the vehicle's picture lies on it.
  imgSpotlight_ = Picture(this, QPoint(211, 4), Skin("vehicle_spotlight"));
  imgRPM_ = new QLabel(this);
  imgRPM_->setGeometry(243, 7, 128, 115);
  imgRPM_->setAlignment(Qt::AlignCenter);
  imgReplaseModel_ = Picture(this, QPoint(229, 126), Skin("frame_model"));
  // The Change button sits on the model frame at 229,126, which is made just before it so that the
  // button lies on top.
  btnRPM_ = Button(this, QRect(267, 156, 80, 28));
  btnRPM_->AlignPosition = apCenter;
  btnRPM_->AutoSize(true);
  imgModFrame_ = Picture(this, QPoint(41, 195), Skin("frame_modname"));
  lblModName_ = Label(this, QRect(39, 201, 353, 16), {}, 12, true);
  lblDescription_ = new ZephLabel(this);
  lblDescription_->setGeometry(45, 230, 319, 99);
  lblDescription_->setFont(UiFont(11));
  lblDescription_->FontColor(KindrelSkins::TextColor);
  ZephSlider1_ = new ZephSlider(this);
  ZephSlider1_->setGeometry(377, 228, 8, 100);
  KindrelSkins::DescriptionSlider(*ZephSlider1_);
  // The spotlight, the vehicle's picture and its Change button start hidden.
  for (QWidget *hidden : {static_cast<QWidget *>(imgSpotlight_), static_cast<QWidget *>(imgRPM_),
                          static_cast<QWidget *>(btnRPM_)})
    hidden->hide();
}

void TfrmMain::BuildFinishScreen() {
  imgFinishFrame_ = Picture(this, QPoint(43, 439), Skin("frame_finish"));
  // Covers the finish frame at almost the same place, and wraps a long status into two centred
  // lines within its 31 pixels.
  lblStatus_ = Label(this, QRect(42, 438, 328, 31), {}, 12, true);
  lblStatus_->setAlignment(Qt::AlignCenter);
  lblStatus_->setWordWrap(true);
  // The check boxes sit 2 pixels below their labels at 470, 485 and 499, which lines each box up
  // with its text.
  chkToolBar_ = CheckBox(this, 59, 472);
  chkFavorite_ = CheckBox(this, 59, 487);
  chkShorcut_ = CheckBox(this, 59, 501);
  lblToolBar_ = Label(this, QRect(78, 470, 150, 15), {}, 11);
  // Lies right after lblToolBar (78 + 150 = 228) and is drawn in the accent colour like Label1.
  lblToolBarAbout_ = Label(this, QRect(230, 470, 100, 15), {}, 11);
  lblToolBarAbout_->FontColor(KindrelSkins::AccentColor);
  lblFavorite_ = Label(this, QRect(78, 485, 290, 15), {}, 11);
  lblShorcut_ = Label(this, QRect(78, 499, 290, 15), {}, 11);
}

void TfrmMain::BuildStrip() {
  NbImageScroll_ = new TNbImageScroll(this);
  KindrelSkins::ScreenshotStrip(*NbImageScroll_);
  // The strip starts at x 881, beyond WidthWithoutStrip (811), so it lies wholly in the part of
  // the FullWidth window that the narrower width leaves out.
  NbImageScroll_->setGeometry(881, 26, NbImageScroll_->width(), 547);
  btnUp_ = new ZephImageButton(this);
  KindrelSkins::StripUpButton(*btnUp_);
  btnUp_->move(902, 3);
  btnDwn_ = new ZephImageButton(this);
  KindrelSkins::StripDownButton(*btnDwn_);
  // The up button sits above the strip and the down button below it: the strip runs from y 26 to
  // 573.
  btnDwn_->move(902, 575);
}

} // namespace kindrel
