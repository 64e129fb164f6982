#pragma once

#include "ScreenshotViewer.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace kindrel {

class ZephImageButton;

// A screenshot viewer window: the picture at full size in its sixteen-piece
// frame, a close button, and previous/next buttons lit by the half of the
// picture under the mouse. Borderless, above its owner, fading in and out.
// It shows a ScreenshotViewer's state and forwards its events there.
class TfrmScrinShot : public QWidget {
public:
  TfrmScrinShot(ScreenshotViewer &viewer, QWidget *owner);

  // The frame's pieces from the art; index 0 is unused.
  static const std::array<QImage, 17> &FramePieces();
  static std::array<QSize, 17> FramePieceSizes();

  ZephImageButton *btnExit() const { return exit_; }
  ZephImageButton *prew() const { return previous_; }
  ZephImageButton *next() const { return next_; }

  // Shows the viewer's state: place, opacity, picture, buttons.
  void Sync();

protected:
  void paintEvent(QPaintEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  ScreenshotViewer &viewer_;
  ZephImageButton *exit_;
  ZephImageButton *previous_;
  ZephImageButton *next_;
  QTimer timer_;
  bool overScreen_ = false;
  QPoint pressedAt_; // on the screen
  bool dressed_ = false;
};

} // namespace kindrel
