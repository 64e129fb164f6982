/*
 * A check box drawn from a four-frame strip, or as a grey outlined square when there is no strip.
 * The frame shown depends on the checked and mouse-over state, and a left release inside the box
 * toggles it.
 */
#include "ZephCheckBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace kindrel {

ZephCheckBox::ZephCheckBox(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  resize(13, 13);
}

void ZephCheckBox::Skin(const QImage &strip) {
  skin_ = strip;
  if (!strip.isNull()) {
    // One frame is a quarter of the strip's height.
    resize(strip.width(), strip.height() / 4);
  }
  update();
}

void ZephCheckBox::Checked(bool value) {
  checked_ = value;
  update();
}

void ZephCheckBox::MouseInControl(bool value) {
  mouseIn_ = value;
  update();
}

void ZephCheckBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (skin_.isNull()) {
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (checked_) {
      painter.fillRect(rect().adjusted(3, 3, -3, -3), QColor(160, 160, 160));
    }
    return;
  }
  const int h = skin_.height() / 4;
  // The frame's row starts at FrameIndex * h.
  painter.drawImage(QPoint(0, 0), skin_, QRect(0, h * FrameIndex(), skin_.width(), h));
}

void ZephCheckBox::enterEvent(QEnterEvent *) {
  MouseInControl(true);
}

void ZephCheckBox::leaveEvent(QEvent *) {
  MouseInControl(false);
}

void ZephCheckBox::mouseReleaseEvent(QMouseEvent *event) {
  // No press is recorded, so any left release inside the box toggles it.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    return;
  }
  Checked(!checked_);
  if (OnClick) {
    OnClick(this);
  }
}

} // namespace kindrel
