/*
 * Draws a button from three skin pieces with a caption, switching to the mouse-over pieces on
 * enter and leave. With AutoSize, caption and skin changes re-fit the width to the text and
 * realign the button around the edge AlignPosition keeps. Every move or resize, including those
 * Fit causes, carries NearControl along beside it. A click fires OnClick on release.
 */
#include "ZephStechButton.h"

#include "SkinPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace kindrel {

ZephStechButton::ZephStechButton(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void ZephStechButton::Caption(const QString &text) {
  caption_ = text;
  Fit();
  update();
}

void ZephStechButton::AutoSize(bool value) {
  autoSize_ = value;
  Fit();
}

void ZephStechButton::ApplySkin() {
  if (!CenterPartButton.isNull()) {
    // Only the height changes here; Fit then sets the width from the caption.
    resize(width(), CenterPartButton.height());
  }
  Fit();
  update();
}

void ZephStechButton::MouseInControl(bool value) {
  mouseIn_ = value;
  update();
}

QRect ZephStechButton::Realign(const QRect &old, int newWidth, TAlignPosition align) {
  switch (align) {
  case apLeft:
    return QRect(old.x() + old.width() - newWidth, old.y(), newWidth, old.height());
  case apCenter:
    // Example: an 80-pixel button at x 50 shrunk to 60 moves to x 60, keeping its centre at 90.
    return QRect(old.x() + (old.width() - newWidth) / 2, old.y(), newWidth, old.height());
  case apRight:
    break;
  }
  return QRect(old.x(), old.y(), newWidth, old.height());
}

void ZephStechButton::Fit() {
  if (!autoSize_) {
    return;
  }
  // Example: a caption 76 pixels wide with TextMargin 24 gives a width of 100.
  const int newWidth = fontMetrics().horizontalAdvance(caption_) + TextMargin;
  if (newWidth != width()) {
    setGeometry(Realign(geometry(), newWidth, AlignPosition));
  }
}

void ZephStechButton::PlaceNearControl() {
  if (!NearControl) {
    return;
  }
  // With NearMovedControl 1 the control's left edge meets the button's right edge; any other value
  // puts the control's right edge at the button's left.
  const int left = NearMovedControl == 1 ? x() + width() : x() - NearControl->width();
  NearControl->move(left, y());
}

void ZephStechButton::moveEvent(QMoveEvent *) {
  PlaceNearControl();
}

void ZephStechButton::resizeEvent(QResizeEvent *) {
  PlaceNearControl();
}

QRect ZephStechButton::CaptionRect() const {
  const QImage &right =
      mouseIn_ && !RightPartButtonMouse.isNull() ? RightPartButtonMouse : RightPartButton;
  QRect area(0, TopMarginText, width(), height());
  if (right.isNull()) {
    area.setRight(width() - 1 - RightMargin);
  }
  return area;
}

void ZephStechButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The mouse pieces are used only while the button is enabled and the mouse centre piece exists;
  // otherwise all three normal pieces are drawn.
  const bool hover = mouseIn_ && isEnabled() && !CenterPartButtonMouse.isNull();
  const QImage &left = hover ? LeftPartButtonMouse : LeftPartButton;
  const QImage &centre = hover ? CenterPartButtonMouse : CenterPartButton;
  const QImage &right = hover ? RightPartButtonMouse : RightPartButton;
  SkinPainter::ThreePieces(painter, size(), left, centre, right);
  painter.setFont(font());
  painter.setPen(!isEnabled() ? FontColorDisabled : mouseIn_ ? FontColorMouse : FontColorNormal);
  // Without a right piece, the caption sits against the right edge, which CaptionRect keeps
  // RightMargin pixels in.
  const Qt::Alignment horizontal = right.isNull() ? Qt::AlignRight : Qt::AlignHCenter;
  painter.drawText(CaptionRect(), horizontal | Qt::AlignVCenter, caption_);
}

void ZephStechButton::enterEvent(QEnterEvent *) {
  MouseInControl(true);
}

void ZephStechButton::leaveEvent(QEvent *) {
  MouseInControl(false);
}

void ZephStechButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      isEnabled() && OnClick) {
    OnClick(this);
  }
}

} // namespace kindrel
