#include "TfrmRPM.h"

#include "TVxReplaseModel.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

namespace kindrel {

namespace {

// The grid's own texts: the hint of a vehicle another mod replaced, and the
// label drawn on it.
constexpr const char *PickerTexts = "[en]\n0=Model is replaced by <model>\n1=Replaced\n"
                                    "[ru]\n0=Модель заменена на <model>\n1=Заменено\n"
                                    "[de]\n0=Das Modell wird durch <model> ersetzt\n1=Ersetzt\n";

} // namespace

TfrmRPM::TfrmRPM(QWidget *parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // The art's corners are transparent, where the original keyed fuchsia.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(WindowWidth, WindowHeight);

  // Its art is decoded when the picker first shows: most players never
  // open it, and the main window starts sooner without.
  frame_ = new QLabel(this);
  frame_->setGeometry(0, 0, WindowWidth, WindowHeight);
  grid_ = new ZephPageGraphicControl(this);
  KindrelSkins::PickerLayout(*grid_);
  grid_->setGeometry(0, 0, 792, 736);
  grid_->Langs.SetDataString(PickerTexts);
  // The band above the tabs is the grid's title: it moves the window too.
  auto *title = new QWidget(this);
  title->setGeometry(0, 0, 792, grid_->TabsTop);
  slider_ = new ZephSlider(this);
  KindrelSkins::PickerSlider(*slider_);
  slider_->setGeometry(768, 180, 16, 506);
  close_ = new ZephImageButton(this);
  KindrelSkins::CloseButton(*close_);
  close_->move(744, 16);

  handles_ = {frame_, title};
  for (QWidget *handle : handles_)
    handle->installEventFilter(this);
  grid_->OnTabClick = [this](ZephPageGraphicControl *, const QString &, int index) {
    TabClick(index);
  };
  grid_->OnSelect = [this](ZephPageGraphicControl *, const QString &, int, const QString &) {
    accept();
  };
  slider_->OnScroll = [this](ZephSlider *, int position) { SliderScroll(position); };
  close_->OnClick = [this](ZephImageButton *) { reject(); };
}

void TfrmRPM::Bind(TVxReplaseModel &action) {
  action.PageGraphicControl(grid_);
}

int TfrmRPM::WheelStep(int position, int delta) {
  if (std::abs(delta) > 480)
    return position - delta;
  if (delta > -120 && delta < 120)
    return position;
  return position - delta / 4;
}

int TfrmRPM::ShowModalOver(QWidget *mainWindow) {
  if (mainWindow)
    move(mainWindow->geometry().center() - QPoint(WindowWidth / 2, WindowHeight / 2));
  return exec();
}

void TfrmRPM::FormShow() {
  SetScrollRange();
}

void TfrmRPM::TabClick(int) {
  grid_->Scroll(0);
  slider_->Position(0);
  SetScrollRange();
}

void TfrmRPM::SetScrollRange() {
  const int range = grid_->GetScrollCount();
  slider_->Max(range);
  // A page that fits has nothing to scroll: no slider to suggest otherwise.
  slider_->setVisible(range > 0);
}

void TfrmRPM::SliderScroll(int position) {
  grid_->Scroll(position);
}

void TfrmRPM::showEvent(QShowEvent *event) {
  if (frame_->pixmap().isNull()) {
    frame_->setPixmap(QPixmap::fromImage(ControlResources::Skin(QStringLiteral("picker_window"))));
    KindrelSkins::PickerArt(*grid_);
  }
  QDialog::showEvent(event);
  FormShow();
}

void TfrmRPM::wheelEvent(QWheelEvent *event) {
  slider_->Position(WheelStep(slider_->Position(), event->angleDelta().y()));
  event->accept();
}

bool TfrmRPM::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
      return false;
    dragging_ = true;
    pressAt_ = mouse->globalPosition().toPoint();
    return true;
  }
  case QEvent::MouseMove:
    if (dragging_) {
      const QPoint now = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
      move(pos() + now - pressAt_);
      pressAt_ = now;
      return true;
    }
    return false;
  case QEvent::MouseButtonRelease:
    dragging_ = false;
    return false;
  default:
    return false;
  }
}

} // namespace kindrel
