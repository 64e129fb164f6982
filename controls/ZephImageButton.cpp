/*
 * A button whose frame comes from its state: disabled first, then pressed, then mouse over. The
 * frame is cut from a four-column strip, or taken from four separate pictures when SkinEnable is
 * off. The press is tracked in down_, and OnClick fires only for a left press and release both
 * inside the button.
 */
#include "ZephImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace kindrel {

ZephImageButton::ZephImageButton(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  resize(30, 30);
}

void ZephImageButton::SkinImage(const QImage &strip) {
  skin_ = strip;
  if (!strip.isNull()) {
    // One frame is a quarter of the strip's width.
    resize(strip.width() / 4, strip.height());
  }
  update();
}

void ZephImageButton::Caption(const QString &text) {
  caption_ = text;
  update();
}

void ZephImageButton::Highlighted(bool value) {
  hover_ = value;
  update();
}

void ZephImageButton::Pressed(bool value) {
  down_ = value;
  update();
}

ZephImageButton::State ZephImageButton::CurrentState() const {
  // Disabled wins over pressed, and pressed wins over hover.
  if (!isEnabled()) {
    return Disabled;
  }
  if (down_) {
    return Down;
  }
  return hover_ ? Mouse : Normal;
}

QImage ZephImageButton::Frame(State state) const {
  if (SkinEnable) {
    if (skin_.isNull()) {
      return {};
    }
    const int w = skin_.width() / 4;
    // The state's value is the column: for example, a 120-wide strip gives Down at x=60, width 30.
    return skin_.copy(w * int(state), 0, w, skin_.height());
  }
  switch (state) {
  case Normal:
    return PictureNormal;
  case Mouse:
    return PictureMouse;
  case Down:
    return PictureDown;
  case Disabled:
    return PictureDisabled;
  }
  return {};
}

void ZephImageButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QImage frame = Frame(CurrentState());
  if (frame.isNull()) {
    painter.setPen(QColor(160, 160, 160));
    // The fallback outline is 30 pixels square whatever the widget's size.
    painter.drawRect(0, 0, 29, 29);
  } else {
    painter.drawImage(QPoint(0, 0), frame);
  }
  if (!caption_.isEmpty()) {
    painter.setPen(FontColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, caption_);
  }
}

void ZephImageButton::enterEvent(QEnterEvent *) {
  if (HoverByMouse) {
    Highlighted(true);
  }
}

void ZephImageButton::leaveEvent(QEvent *) {
  if (HoverByMouse) {
    Highlighted(false);
  }
  // Leaving the button drops the press, so a release outside it does not click.
  Pressed(false);
}

void ZephImageButton::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    Pressed(true);
  }
}

void ZephImageButton::mouseReleaseEvent(QMouseEvent *event) {
  const bool click =
      down_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  Pressed(false);
  if (click && OnClick) {
    OnClick(this);
  }
}

void ZephImageButton::changeEvent(QEvent *event) {
  // This repaints so the Disabled frame shows or goes.
  if (event->type() == QEvent::EnabledChange) {
    update();
  }
  QWidget::changeEvent(event);
}

} // namespace kindrel
