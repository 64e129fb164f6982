#pragma once

#include <QImage>
#include <QWidget>

namespace kindrel {

// A progress bar built from PNG pieces: a background, a fill, a decoration at
// the fill's moving end and two end caps. Takes the background's size.
class ZephProgressPng : public QWidget {
public:
  explicit ZephProgressPng(QWidget *parent = nullptr);

  QImage ProgressImage;
  QImage DecorImage;
  QImage LeftImage;
  QImage RightImage;
  int LeftRightMargin = 0;
  int TopBottomMargin = 0;
  // 0: fill stretched, with the decoration; 1: fill tiled, with the
  // decoration; 2: fill stretched, no decoration.
  int DrawStyle = 0;

  const QImage &BackgroundImage() const { return background_; }
  // Sets the picture and takes its size.
  void BackgroundImage(const QImage &image);

  int Max() const { return max_; }
  void Max(int value);
  int Position() const { return position_; }
  // Clamped to 0..Max; repaints.
  void Position(int value);

  // Right end of the fill:
  // position * (width - 2 * margin) / max + margin.
  static int FillRight(int position, int max, int width, int leftRightMargin);
  int FillRight() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage background_;
  int max_ = 100;
  int position_ = 0;
};

} // namespace kindrel
