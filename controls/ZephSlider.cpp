/*
 * Keeps a vertical slider's position in 0..Max and maps it to a thumb offset along the control's
 * height and back. Painting, clicks and drags all go through the static ThumbTop and
 * PositionFromThumbTop pair. Every user move ends in Position, and dragging state lasts from a
 * press until the next release.
 */
#include "ZephSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kindrel {

ZephSlider::ZephSlider(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ZephSlider::Max(int value) {
  max_ = std::max(0, value);
  if (position_ > max_) {
    position_ = max_;
  }
  update();
}

void ZephSlider::Position(int value) {
  // With Max 0 there is no range, so the position stays where it is and OnScroll does not fire.
  if (max_ == 0) {
    return;
  }
  position_ = std::clamp(value, 0, max_);
  update();
  // Fires after every accepted call, even when the clamped value equals the old one.
  if (OnScroll) {
    OnScroll(this, position_);
  }
}

int ZephSlider::ThumbTop(int position, int max, int height, int thumbHeight) {
  if (max <= 0) {
    return 0;
  }
  // Example: position 50 of 100 on a 200-pixel control with a 16-pixel thumb gives 50 * 184 / 100
  // = 92; the 64-bit product keeps large ranges from overflowing.
  return int(int64_t(position) * (height - thumbHeight) / max);
}

int ZephSlider::PositionFromThumbTop(int thumbTop, int max, int height, int thumbHeight) {
  const int travel = height - thumbHeight;
  if (travel <= 0) {
    return 0;
  }
  // The inverse of that example: top 92 gives 92 * 100 / 184 = 50.
  return int(int64_t(thumbTop) * max / travel);
}

int ZephSlider::ThumbHeight() const {
  return ThumbImage.isNull() ? 16 : ThumbImage.height();
}

int ZephSlider::ThumbTop() const {
  return ThumbTop(position_, max_, height(), ThumbHeight());
}

void ZephSlider::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!TrackImage.isNull()) {
    painter.drawImage(QRect(0, 0, width(), height()), TrackImage);
  }
  const int top = ThumbTop();
  if (!ThumbImage.isNull()) {
    painter.drawImage(QPoint((width() - ThumbImage.width()) / 2, top), ThumbImage);
  } else {
    painter.fillRect(QRect(0, top, width(), ThumbHeight()), QColor(200, 200, 200));
  }
}

void ZephSlider::MoveThumbTo(int top) {
  // Clamped at zero, so a thumb taller than the control still gives a valid clamp range.
  const int travel = std::max(0, height() - ThumbHeight());
  top = std::clamp(top, 0, travel);
  Position(PositionFromThumbTop(top, max_, height(), ThumbHeight()));
}

void ZephSlider::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || max_ == 0) {
    return;
  }
  const int y = int(event->position().y());
  const int top = ThumbTop();
  if (y >= top && y < top + ThumbHeight()) {
    dragging_ = true;
    // Keeps the grab point under the mouse so the thumb does not jump on the first move.
    dragOffset_ = y - top;
    return;
  }
  // A press on the track centres the thumb on the mouse and keeps it there
  // for a drag that follows.
  MoveThumbTo(y - ThumbHeight() / 2);
  dragging_ = true;
  dragOffset_ = ThumbHeight() / 2;
}

void ZephSlider::mouseMoveEvent(QMouseEvent *event) {
  if (dragging_) {
    MoveThumbTo(int(event->position().y()) - dragOffset_);
  }
}

void ZephSlider::mouseReleaseEvent(QMouseEvent *) {
  dragging_ = false;
}

} // namespace kindrel
