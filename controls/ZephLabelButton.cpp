/*
 * A skinned button that steps through its captions on each click and animates the change. The old
 * text is erased one character per tick, then the new one is typed over spaces. from_, target_,
 * shown_ and typed_ hold the animation's state. ItemIndex resets that state, while Advance starts
 * a new animation from the last target. The width fits the widest caption.
 */
#include "ZephLabelButton.h"

#include "SkinPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kindrel {

ZephLabelButton::ZephLabelButton(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  timer_.setInterval(TickMilliseconds);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { AnimationTick(); });
}

// Wraps only one step out of range: any value at or past the count becomes 0 and any negative
// value becomes the last index. With 3 captions, 7 becomes 0.
int ZephLabelButton::WrapIndex(int value) const {
  const int count = int(captions_.size());
  if (count == 0) {
    return 0;
  }
  if (value >= count) {
    return 0;
  }
  if (value < 0) {
    return count - 1;
  }
  return value;
}

void ZephLabelButton::TextMargin(int value) {
  textMargin_ = value;
  ApplySkin();
}

void ZephLabelButton::CaptionList(const QStringList &captions) {
  captions_ = captions;
  // Re-applying the index wraps it into the new list and resets the text.
  ItemIndex(itemIndex_);
  ApplySkin();
}

void ZephLabelButton::ItemIndex(int value) {
  timer_.stop();
  itemIndex_ = WrapIndex(value);
  shown_ = captions_.isEmpty() ? QString() : captions_[itemIndex_];
  target_ = shown_;
  from_ = shown_;
  typed_ = -1;
  update();
}

int ZephLabelButton::PreferredWidth() const {
  int widest = 0;
  for (const QString &caption : captions_) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(caption));
  }
  return LeftSkin.width() + RightSkin.width() + widest + 2 * textMargin_;
}

void ZephLabelButton::ApplySkin() {
  // Without a centre skin the current height is kept.
  const int h = CenterSkin.isNull() ? height() : CenterSkin.height();
  resize(PreferredWidth(), h);
  update();
}

void ZephLabelButton::Advance() {
  if (captions_.isEmpty()) {
    return;
  }
  // The old target becomes from_, so the erase phase is centred on the text it erases.
  from_ = target_;
  itemIndex_ = WrapIndex(itemIndex_ + 1);
  target_ = captions_[itemIndex_];
  typed_ = -1;
  timer_.start();
}

void ZephLabelButton::AnimationTick() {
  // typed_ < 0 is the erase phase. Once the text is empty it becomes spaces the length of the
  // target, and typing starts.
  if (typed_ < 0) {
    if (!shown_.isEmpty()) {
      shown_.chop(1);
    } else {
      shown_ = QString(target_.size(), QLatin1Char(' '));
      typed_ = 0;
    }
  } else if (typed_ < target_.size()) {
    ++typed_;
    // For example, target "Play" with typed_ 2 shows "Pl" followed by two spaces.
    shown_ = target_.left(typed_) + QString(target_.size() - typed_, QLatin1Char(' '));
  }
  if (typed_ >= 0 && typed_ == target_.size()) {
    timer_.stop();
  }
  update();
}

void ZephLabelButton::MouseInControl(bool value) {
  mouseIn_ = value;
  update();
}

void ZephLabelButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The hover skins are used only when a hover centre skin exists.
  const bool hover = mouseIn_ && !CenterSkinMouse.isNull();
  const QImage &left = hover ? LeftSkinMouse : LeftSkin;
  const QImage &centre = hover ? CenterSkinMouse : CenterSkin;
  const QImage &right = hover ? RightSkinMouse : RightSkin;
  SkinPainter::ThreePieces(painter, size(), left, centre, right);
  const int leftWidth = left.isNull() ? 0 : left.width();
  const int rightWidth = right.isNull() ? 0 : right.width();
  painter.setFont(font());
  painter.setPen(mouseIn_ ? FontColorMouse : FontColorNormal);
  // Laid out as the whole caption would be, so typing does not make the
  // text jump from the centre.
  const QRect area(leftWidth, 0, width() - leftWidth - rightWidth, height());
  // The x position is set by the full from_ or target_, not by shown_.
  const int full = fontMetrics().horizontalAdvance(typed_ < 0 ? from_ : target_);
  const int x = area.x() + (area.width() - full) / 2;
  painter.drawText(QRect(x, 0, area.right() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   shown_);
}

void ZephLabelButton::enterEvent(QEnterEvent *) {
  MouseInControl(true);
}

void ZephLabelButton::leaveEvent(QEvent *) {
  MouseInControl(false);
}

void ZephLabelButton::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
    return;
  }
  // Advance runs first, so OnClick sees the new ItemIndex.
  Advance();
  if (OnClick) {
    OnClick(this);
  }
}

} // namespace kindrel
