#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace kindrel {

class ScreenshotViewers;

// The state and handlers of one screenshot viewer (TfrmScrinShot) without
// its widgets: where it is, how opaque, which screenshot of the strip it
// shows and which turn buttons it offers. The widget shows this state and
// forwards its events; OnChange tells it to look again.
class ScreenshotViewer {
public:
  explicit ScreenshotViewer(ScreenshotViewers &owner) : owner_(owner) {}

  bool Closing = false;
  int CurrentIndex = 0;
  QPoint DragOrigin;
  int Tag = 0;
  int Alpha = 0;
  bool TimerRunning = false;
  bool Visible = false;
  QImage Picture;
  // The window's place on the screen and the picture's place in it.
  QRect Geometry;
  QRect Screen;
  bool PrevVisible = false;
  bool NextVisible = false;
  bool PrevHighlighted = false;
  bool NextHighlighted = false;

  std::function<void()> OnChange;

  // Takes the picture: the viewer's size follows from it and the frame.
  void Load(const QImage &picture);
  void CentreOn(QPoint centre);
  QPoint Centre() const;
  // Shown: starts fading in, with the strip's selection as the current
  // screenshot.
  void Show();

  void Timer1Timer();
  void btnExitClick();
  void prewClick();
  void nextClick();
  // Qt key codes: the left and right arrows turn.
  void FormKeyDown(int key);
  // Positions are in the window's own coordinates.
  void FormMouseDown(QPoint position, bool leftButton);
  void imgBackMouseMove(QPoint position, bool leftButtonHeld);
  void imgScreenMouseLeave();
  // A click on the picture turns to the side of the half it hit, as the
  // lit turn button shows; elsewhere it does nothing.
  void imgScreenClick(QPoint position);
  void Hide();

private:
  void FadeDone();
  void Changed();

  ScreenshotViewers &owner_;
};

} // namespace kindrel
