/*
 * A frameless, translucent tool window draws a ScreenshotViewer's state and hands its input back
 * to it. The viewer owns the geometry, opacity, screen area, picture, turn buttons' state and
 * timer flag. Its OnChange calls Sync, which copies all of these onto the window and its three
 * buttons. Keys, presses, clicks, moves, leaves and timer ticks go to the viewer's handlers, which
 * are expected to change that state and so call Sync again. The frame around the screen is 16
 * pieces of art, which ViewerFrame::Layout places from their sizes.
 */
#include "TfrmScrinShot.h"

#include "ScreenshotViewers.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/ZephImageButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kindrel {

TfrmScrinShot::TfrmScrinShot(ScreenshotViewer &viewer, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), viewer_(viewer),
      exit_(new ZephImageButton(this)), previous_(new ZephImageButton(this)),
      next_(new ZephImageButton(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
  resize(456, 342);
  previous_->hide();
  next_->hide();
  // The turn buttons leave the mouse to the window, which lights them.
  for (ZephImageButton *button : {previous_, next_})
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
  exit_->OnClick = [this](ZephImageButton *) { viewer_.btnExitClick(); };
  // With a 1 ms interval, ticks come as often as the event loop allows. Sync starts and stops the
  // timer.
  timer_.setInterval(1);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { viewer_.Timer1Timer(); });
  viewer_.OnChange = [this] { Sync(); };
}

const std::array<QImage, 17> &TfrmScrinShot::FramePieces() {
  // Built once, on the first call. There are 17 slots so that piece n sits at index n; slot 0
  // stays an empty image.
  static const std::array<QImage, 17> pieces = [] {
    std::array<QImage, 17> art;
    for (int n = 1; n <= 16; ++n)
      art[n] = ControlResources::Skin(QStringLiteral("viewer/Image%1").arg(n));
    return art;
  }();
  return pieces;
}

// Recomputed on each call from the cached images; slot 0 stays an empty size.
std::array<QSize, 17> TfrmScrinShot::FramePieceSizes() {
  std::array<QSize, 17> sizes{};
  for (int n = 1; n <= 16; ++n)
    sizes[n] = FramePieces()[n].size();
  return sizes;
}

void TfrmScrinShot::Sync() {
  // The buttons' art is decoded when the viewer first opens: most starts
  // of the window never open one.
  if (viewer_.Visible && !dressed_) {
    KindrelSkins::CloseButton(*exit_);
    KindrelSkins::ViewerPreviousButton(*previous_);
    KindrelSkins::ViewerNextButton(*next_);
    dressed_ = true;
  }
  setGeometry(viewer_.Geometry);
  setWindowOpacity(viewer_.Alpha / 255.0);
  // The layout depends on the screen's size and the button sizes, so it is redone on every Sync.
  const ViewerFrame frame = ViewerFrame::Layout(FramePieceSizes(), viewer_.Screen.size(),
                                                exit_->size(), previous_->size());
  exit_->move(frame.ExitButton);
  previous_->move(frame.Previous);
  next_->move(frame.Next);
  previous_->setVisible(viewer_.PrevVisible);
  next_->setVisible(viewer_.NextVisible);
  previous_->Highlighted(viewer_.PrevHighlighted);
  next_->Highlighted(viewer_.NextHighlighted);
  // QTimer::start restarts a running timer, so it is called only when the timer is not active, to
  // keep the tick rhythm.
  if (viewer_.TimerRunning && !timer_.isActive())
    timer_.start();
  else if (!viewer_.TimerRunning)
    timer_.stop();
  if (viewer_.Visible != isVisible())
    setVisible(viewer_.Visible);
  update();
}

void TfrmScrinShot::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The screenshot is drawn first, and the frame pieces are drawn over it.
  painter.drawImage(viewer_.Screen.topLeft(), viewer_.Picture);
  const ViewerFrame frame = ViewerFrame::Layout(FramePieceSizes(), viewer_.Screen.size(),
                                                exit_->size(), previous_->size());
  for (int n = 1; n <= 16; ++n)
    painter.drawImage(frame.Pieces[n], FramePieces()[n]);
}

void TfrmScrinShot::keyPressEvent(QKeyEvent *event) {
  viewer_.FormKeyDown(event->key());
}

void TfrmScrinShot::mousePressEvent(QMouseEvent *event) {
  // Kept in screen coordinates for the drag test in mouseReleaseEvent.
  pressedAt_ = event->globalPosition().toPoint();
  viewer_.FormMouseDown(event->position().toPoint(), event->button() == Qt::LeftButton);
}

void TfrmScrinShot::mouseReleaseEvent(QMouseEvent *event) {
  // The window moves with a drag, so only the screen tells a drag from a
  // click.
  if (event->button() != Qt::LeftButton ||
      (event->globalPosition().toPoint() - pressedAt_).manhattanLength() >
          QApplication::startDragDistance())
    return;
  // The turn buttons let the mouse through to the window.
  const QPoint at = event->position().toPoint();
  if (previous_->isVisible() && previous_->geometry().contains(at))
    viewer_.prewClick();
  else if (next_->isVisible() && next_->geometry().contains(at))
    viewer_.nextClick();
  else
    viewer_.imgScreenClick(at);
}

void TfrmScrinShot::mouseMoveEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  const bool overScreen = viewer_.Screen.contains(at);
  // A leave is reported only as the mouse moves from inside the screen area to outside it.
  if (overScreen_ && !overScreen)
    viewer_.imgScreenMouseLeave();
  overScreen_ = overScreen;
  // Moves outside the screen area reach the viewer only while the left button is held, as in a
  // drag.
  if (overScreen || (event->buttons() & Qt::LeftButton))
    viewer_.imgBackMouseMove(at, event->buttons() & Qt::LeftButton);
}

void TfrmScrinShot::leaveEvent(QEvent *) {
  // Cleared so that the next move into the screen area counts as an entry.
  overScreen_ = false;
  viewer_.imgScreenMouseLeave();
}

} // namespace kindrel
