#pragma once

#include "controls/ZephImageButton.h"
#include "controls/ZephPageGraphicControl.h"
#include "controls/ZephSlider.h"

#include <QDialog>
#include <QLabel>
#include <QPoint>

#include <vector>

namespace kindrel {

class TVxReplaseModel;

// The vehicle picker: a borderless window around the tabbed picture grid,
// with its slider and close button. A click on a vehicle makes the choice
// (the action's ImageClick) and closes the window; the close button leaves
// the choice as it was. The frame pictures move the window.
class TfrmRPM : public QDialog {
public:
  static constexpr int WindowWidth = 809;
  static constexpr int WindowHeight = 743;

  explicit TfrmRPM(QWidget *parent = nullptr);

  // Gives the action the grid (the action fills it) and the picker texts.
  void Bind(TVxReplaseModel &action);

  ZephPageGraphicControl *Grid() { return grid_; }
  ZephSlider *Slider() { return slider_; }
  ZephImageButton *CloseButton() { return close_; }
  // The pictures that move the window when dragged.
  const std::vector<QWidget *> &DragHandles() const { return handles_; }

  // The slider's new position for a wheel turn of delta d: beyond 480 the
  // delta itself, below one notch (120) nothing, else a quarter of it.
  static int WheelStep(int position, int delta);

  // Runs modally, centred on the main window (or where it stands).
  int ShowModalOver(QWidget *mainWindow);

  void FormShow();
  void TabClick(int index);
  void SliderScroll(int position);

protected:
  void showEvent(QShowEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void SetScrollRange();

  QLabel *frame_;
  ZephPageGraphicControl *grid_;
  ZephSlider *slider_;
  ZephImageButton *close_;
  std::vector<QWidget *> handles_;
  bool dragging_ = false;
  QPoint pressAt_;
};

} // namespace kindrel
