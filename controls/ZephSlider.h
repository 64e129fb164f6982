#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kindrel {

// A vertical slider: a track picture stretched to the control's height and a
// thumb picture that moves along it. Takes no keyboard focus.
class ZephSlider : public QWidget {
public:
  explicit ZephSlider(QWidget *parent = nullptr);

  QImage TrackImage;
  QImage ThumbImage;

  int Max() const { return max_; }
  // Changes the range; a position beyond the new end moves to it.
  void Max(int value);
  int Position() const { return position_; }
  // Clamps to 0..Max, repaints and fires OnScroll. Ignored while Max is 0.
  void Position(int value);

  std::function<void(ZephSlider *Sender, int Position)> OnScroll;

  // Top of the thumb for a position: position * (height - thumb height) / max.
  static int ThumbTop(int position, int max, int height, int thumbHeight);
  // The position a thumb top stands for (the inverse, rounded down).
  static int PositionFromThumbTop(int thumbTop, int max, int height, int thumbHeight);
  int ThumbTop() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  int ThumbHeight() const;
  void MoveThumbTo(int top);

  int max_ = 100;
  int position_ = 0;
  bool dragging_ = false;
  int dragOffset_ = 0;
};

} // namespace kindrel
