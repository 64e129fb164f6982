/*
 * Draws a progress bar from images into an offscreen buffer: the background, a fill from the left
 * margin to a right edge proportional to Position over Max, an optional decoration at the fill's
 * end, then the end images. Max stays non-negative and Position stays within 0 to Max. Setting a
 * background fixes the widget to its size.
 */
#include "ZephProgressPng.h"

#include <QPainter>

#include <algorithm>

namespace kindrel {

ZephProgressPng::ZephProgressPng(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void ZephProgressPng::BackgroundImage(const QImage &image) {
  background_ = image;
  if (!image.isNull()) {
    // A null image keeps the current size.
    setFixedSize(image.size());
  }
  update();
}

void ZephProgressPng::Max(int value) {
  max_ = std::max(0, value);
  // Lowering Max pulls Position down with it.
  position_ = std::min(position_, max_);
  update();
}

void ZephProgressPng::Position(int value) {
  position_ = std::clamp(value, 0, max_);
  update();
}

int ZephProgressPng::FillRight(int position, int max, int width, int leftRightMargin) {
  if (max <= 0) {
    // With no maximum the fill is empty: its right edge is the left margin.
    return leftRightMargin;
  }
  // Multiplied in 64 bits to avoid overflow; position 30, max 120, width 220, margin 10 give 30 *
  // 200 / 120 + 10 = 60.
  return int(int64_t(position) * (width - 2 * leftRightMargin) / max) + leftRightMargin;
}

int ZephProgressPng::FillRight() const {
  return FillRight(position_, max_, width(), LeftRightMargin);
}

void ZephProgressPng::paintEvent(QPaintEvent *) {
  // Drawn into a buffer first so the bar never flickers while it advances.
  QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
  buffer.fill(Qt::transparent);
  {
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!background_.isNull()) {
      painter.drawImage(QPoint(0, 0), background_);
    }
    const int left = LeftRightMargin;
    const int right = FillRight();
    const int fillHeight = height() - 2 * TopBottomMargin;
    if (right > left && fillHeight > 0 && !ProgressImage.isNull()) {
      const QRect fill(left, TopBottomMargin, right - left, fillHeight);
      // Style 1 tiles the image; any other style stretches it over the fill.
      if (DrawStyle == 1) {
        painter.drawTiledPixmap(fill, QPixmap::fromImage(ProgressImage));
      } else {
        painter.drawImage(fill, ProgressImage);
      }
      if ((DrawStyle == 0 || DrawStyle == 1) && !DecorImage.isNull()) {
        // Kept inside the fill, so a short fill does not show it whole.
        painter.save();
        painter.setClipRect(fill);
        // The decoration's right edge meets the fill's, centred vertically in it.
        painter.drawImage(QPoint(right - DecorImage.width(),
                                 TopBottomMargin + (fillHeight - DecorImage.height()) / 2),
                          DecorImage);
        painter.restore();
      }
    }
    if (!LeftImage.isNull()) {
      painter.drawImage(QPoint(0, 0), LeftImage);
    }
    if (!RightImage.isNull()) {
      painter.drawImage(QPoint(width() - RightImage.width(), 0), RightImage);
    }
  }
  // The finished buffer goes to the widget in one draw.
  QPainter(this).drawImage(QPoint(0, 0), buffer);
}

} // namespace kindrel
