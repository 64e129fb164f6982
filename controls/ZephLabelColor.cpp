/*
 * Keeps the label's text colour in its palette: the normal colour at rest and after the mouse
 * leaves, the mouse colour after it enters. Enter and leave also call optional callbacks, and a
 * left-button release inside the label calls OnClick.
 */
#include "ZephLabelColor.h"

#include <QMouseEvent>

namespace kindrel {

ZephLabelColor::ZephLabelColor(QWidget *parent) : QLabel(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Applies the default white at once, so ShownColor reports it before any setter runs.
  ApplyColor(fontColor_);
}

void ZephLabelColor::FontColor(const QColor &color) {
  fontColor_ = color;
  ApplyColor(color);
}

void ZephLabelColor::FontColorMouse(const QColor &color) {
  // Only stored: the shown colour changes at the next enter, even while the mouse is already over
  // the label.
  fontColorMouse_ = color;
}

QColor ZephLabelColor::ShownColor() const {
  return palette().color(QPalette::WindowText);
}

void ZephLabelColor::ApplyColor(const QColor &color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, color);
  setPalette(colours);
}

void ZephLabelColor::enterEvent(QEnterEvent *) {
  ApplyColor(fontColorMouse_);
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
}

void ZephLabelColor::leaveEvent(QEvent *) {
  ApplyColor(fontColor_);
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

void ZephLabelColor::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      OnClick) {
    OnClick(this);
  }
}

} // namespace kindrel
