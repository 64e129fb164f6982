/*
 * Holds one screenshot viewer's state. Load sizes it from the picture through the owner's frame,
 * CentreOn places it, Show starts a fade-in that Timer1Timer advances by FadeStep, and
 * btnExitClick starts the matching fade-out. Every change ends in Changed so the widget looks
 * again. Turning hands the new index to the owner's fPicture instead of loading a picture here.
 */
#include "ScreenshotViewer.h"

#include "ScreenshotViewers.h"

#include <Qt>

namespace kindrel {

namespace {

constexpr int FadeStep = 15;

} // namespace

void ScreenshotViewer::Changed() {
  if (OnChange)
    OnChange();
}

void ScreenshotViewer::Load(const QImage &picture) {
  Picture = picture;
  const ViewerFrame frame = owner_.Frame(picture.size());
  Geometry.setSize(frame.Window);
  Screen = frame.Screen;
  Changed();
}

void ScreenshotViewer::CentreOn(QPoint centre) {
  // Integer halves: a window 101 pixels wide centred on x = 200 gets its left edge at 150.
  Geometry.moveTopLeft(
      QPoint(centre.x() - Geometry.width() / 2, centre.y() - Geometry.height() / 2));
  Changed();
}

QPoint ScreenshotViewer::Centre() const {
  return QPoint(Geometry.x() + Geometry.width() / 2, Geometry.y() + Geometry.height() / 2);
}

void ScreenshotViewer::Show() {
  Visible = true;
  Closing = false;
  Alpha = 0;
  TimerRunning = true;
  // Without the strip's callbacks the index and the count are both 0, so neither turn button
  // shows.
  CurrentIndex = owner_.StripSelected ? owner_.StripSelected() : 0;
  const int count = owner_.StripCount ? owner_.StripCount() : 0;
  PrevVisible = CurrentIndex - 1 >= 0;
  NextVisible = CurrentIndex + 1 < count;
  Changed();
}

void ScreenshotViewer::Hide() {
  Visible = false;
  TimerRunning = false;
  Changed();
}

void ScreenshotViewer::Timer1Timer() {
  // From 0, the fade-in reaches 255 after 17 ticks (…, 240, 255) and the next tick calls FadeDone.
  // Closing counts down by 15 until the value is at or below 10, then clamps to 0.
  if (Closing) {
    if (Alpha > 10)
      Alpha -= FadeStep;
    else {
      Alpha = 0;
      FadeDone();
      return;
    }
  } else if (Alpha < 245) {
    Alpha += FadeStep;
  } else {
    Alpha = 255;
    FadeDone();
    return;
  }
  Changed();
}

void ScreenshotViewer::FadeDone() {
  // A finished fade-out hides the viewer; a finished fade-in stops the timer and tells the owner,
  // which hides the other viewer.
  if (Closing) {
    Closing = false;
    Hide();
    return;
  }
  TimerRunning = false;
  Changed();
  owner_.FadedIn(*this);
}

void ScreenshotViewer::btnExitClick() {
  // Resetting LastShotIndex lets a later click on the same strip picture open it again.
  owner_.LastShotIndex = -1;
  Closing = true;
  TimerRunning = true;
  Changed();
}

void ScreenshotViewer::prewClick() {
  // Turns are ignored while a fade runs.
  if (TimerRunning || CurrentIndex - 1 < 0)
    return;
  --CurrentIndex;
  if (owner_.fPicture)
    owner_.fPicture(CurrentIndex);
}

void ScreenshotViewer::nextClick() {
  if (TimerRunning || !owner_.StripCount || CurrentIndex + 1 >= owner_.StripCount())
    return;
  ++CurrentIndex;
  if (owner_.fPicture)
    owner_.fPicture(CurrentIndex);
}

void ScreenshotViewer::FormKeyDown(int key) {
  if (key == Qt::Key_Left)
    prewClick();
  else if (key == Qt::Key_Right)
    nextClick();
}

void ScreenshotViewer::FormMouseDown(QPoint position, bool leftButton) {
  if (leftButton)
    DragOrigin = position;
}

void ScreenshotViewer::imgBackMouseMove(QPoint position, bool leftButtonHeld) {
  if (leftButtonHeld) {
    // DragOrigin stays fixed because positions are in the window's coordinates: once the window
    // follows the mouse, the next difference holds only the new movement. The centre is saved so
    // the next viewer opens where this one was dragged.
    Geometry.translate(position - DragOrigin);
    owner_.ViewerCentre = Centre();
  } else {
    // The half of the picture under the mouse lights its turn button.
    const bool left = position.x() - Screen.x() < Screen.width() / 2;
    PrevHighlighted = left;
    NextHighlighted = !left;
  }
  Changed();
}

void ScreenshotViewer::imgScreenClick(QPoint position) {
  if (!Screen.contains(position))
    return;
  // With Screen at x = 10 and 200 wide, x from 10 to 109 turns back and x from 110 on turns
  // forward.
  if (position.x() - Screen.x() < Screen.width() / 2) {
    if (PrevVisible)
      prewClick();
  } else if (NextVisible) {
    nextClick();
  }
}

void ScreenshotViewer::imgScreenMouseLeave() {
  PrevHighlighted = false;
  NextHighlighted = false;
  Changed();
}

} // namespace kindrel
