/*
 * Shows pictures in a vertical strip of square cells, each picture fitted to its cell, and slides
 * the strip one cell at a time on a timer. AddPicture queues each picture with a future for its
 * thumbnail, which is decoded on the pool unless the picture is already decoded. Settle runs
 * before anything reads the cells: it waits for those futures and appends the finished items with
 * rectangles from FitPicture, shifted by the scroll position. Scroll sets the new position and the
 * pixels to move, and ScrollTimerTimer moves every rectangle until one cell pitch is covered. A
 * left press and release on the same item ends in fPicture.
 */
#include "TNbImageScroll.h"

#include "ControlResources.h"
#include "PoolTask.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace kindrel {

namespace {

// Shadow pieces: corners are ShadowSize square, the pieces next to them
// ShadowEnd long; the four middle pieces are stretched.
constexpr int ShadowSize = 3;
constexpr int ShadowEnd = 8;

} // namespace

TNbImageScroll::TNbImageScroll(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  timer_.setInterval(15);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { ScrollTimerTimer(); });
  // With the defaults (cell 135, grid off) the width becomes max(32, 135) = 135.
  UpdateWidth();
}

void TNbImageScroll::UpdateWidth() {
  const int line = showGrid_ ? gridLineWidth_ : 0;
  resize(std::max(32, 2 * line + maxImageHeight_), height());
}

void TNbImageScroll::MaxImageHeight(int value) {
  maxImageHeight_ = value;
  UpdateWidth();
  update();
}

void TNbImageScroll::GridLineWidth(int value) {
  // A value of zero or less turns the grid off and keeps the stored width. A positive value is
  // capped at 4 but does not turn the grid on; ShowGrid does that.
  if (value <= 0) {
    showGrid_ = false;
  } else {
    gridLineWidth_ = std::min(value, 4);
  }
  UpdateWidth();
  update();
}

void TNbImageScroll::ShowGrid(bool value) {
  showGrid_ = value;
  UpdateWidth();
  update();
}

void TNbImageScroll::ScrollSpeed(int value) {
  // Out-of-range values are clamped, so 0 becomes a 1 ms tick.
  timer_.setInterval(std::clamp(value, 1, 1000));
}

TNbImageScroll::PictureRect TNbImageScroll::FitPicture(int k, int width, int height, int cell,
                                                       int margin, int space) {
  PictureRect r;
  // A zero or negative size returns an all-zero rectangle, and AddPicture drops a picture whose
  // rectangle is empty.
  if (width <= 0 || height <= 0) {
    return r;
  }
  const int inner = cell - 2 * margin;
  // Portrait: the height fills the inner side and the width is centred. For example, with cell
  // 135, margin 3, space 2 and a 100x200 picture at k=1: f≈1.55, Top=140, Left=trunc(67-32.25)=34,
  // Right=98, Bottom=269.
  if (width < height) {
    const double f = double(height) / inner;
    r.Top = k * (cell + space) + margin;
    r.Left = int(std::trunc(cell / 2 - width / f / 2));
    r.Right = int(std::trunc(width / f + r.Left));
    r.Bottom = cell + r.Top - 2 * margin;
  } else {
    // Landscape or square: the width fills the inner side and the height is centred. A 200x100
    // picture at k=0 gives Left 3, Right 132, Top 34, Bottom 98.
    const double f = double(width) / inner;
    r.Left = margin;
    r.Right = cell - margin;
    r.Top = int(std::trunc(k * (cell + space) + cell / 2 - height / f / 2));
    r.Bottom = int(std::trunc(height / f + r.Top));
  }
  return r;
}

void TNbImageScroll::AddPicture(const LazyPicture &picture) {
  Added added{picture, picture.Size(), {}};
  // Cell 0 is used only to get the scaled size for decoding; the real position is set in Settle.
  const QSize cell =
      FitPicture(0, added.size.width(), added.size.height(), maxImageHeight_, Margin, SpaceImages)
          .ToQRect()
          .size();
  if (cell.isEmpty()) {
    return;
  }
  // A decoded picture gets an already fulfilled future holding the whole image, which paintEvent
  // scales into the cell.
  if (picture.IsDecoded()) {
    // A picture at hand is drawn scaled.
    std::promise<QImage> ready;
    ready.set_value(picture.Image());
    added.thumbnail = ready.get_future();
  } else {
    // The promise is shared so the pool task keeps it alive after this method returns, even if
    // Clear drops the matching future.
    auto thumbnail = std::make_shared<std::promise<QImage>>();
    added.thumbnail = thumbnail->get_future();
    StartOnPool([picture, cell, thumbnail] {
      QImage small = picture.FileScaled(cell);
      // In the form painting blends fastest, once.
      small.convertTo(QImage::Format_ARGB32_Premultiplied);
      thumbnail->set_value(small);
    });
  }
  added_.push_back(std::move(added));
  // While locked, the repaint is left to UnlockUpdate.
  if (lockCount_ == 0) {
    update();
  }
}

void TNbImageScroll::Settle() const {
  // Items are handled in the order they were added, so the cell order follows the order of
  // AddPicture calls.
  for (Added &added : added_) {
    // get() blocks until the pool task has set the thumbnail; it can be called only once, which is
    // why added_ is cleared afterwards.
    QImage thumbnail = added.thumbnail.get();
    if (thumbnail.isNull()) {
      continue;
    }
    // The cell index is the number of items already settled, so a skipped picture leaves no gap.
    Item item{added.picture, thumbnail,
              FitPicture(int(pictures_.size()), added.size.width(), added.size.height(),
                         maxImageHeight_, Margin, SpaceImages)};
    // A strip that has already scrolled keeps its new pictures in step.
    const int shift = position_ * (maxImageHeight_ + SpaceImages);
    // For example, at position 2 with cell 135 and space 2 the shift is 274 pixels.
    item.rect.Top -= shift;
    item.rect.Bottom -= shift;
    pictures_.push_back(std::move(item));
  }
  added_.clear();
}

int TNbImageScroll::Count() const {
  Settle();
  return int(pictures_.size());
}

const TNbImageScroll::PictureRect &TNbImageScroll::Rect(int index) const {
  Settle();
  return pictures_[size_t(index)].rect;
}

const QImage &TNbImageScroll::Picture(int index) const {
  Settle();
  const Item &item = pictures_[size_t(index)];
  const QImage &whole = item.picture.Image();
  // A picture too large to decode whole still showed in its cell.
  return whole.isNull() ? item.thumbnail : whole;
}

void TNbImageScroll::Clear() {
  timer_.stop();
  added_.clear();
  pictures_.clear();
  position_ = 0;
  selected_ = -1;
  pressed_ = -1;
  update();
}

void TNbImageScroll::LockUpdate() {
  ++lockCount_;
}

void TNbImageScroll::UnlockUpdate() {
  // The count never drops below zero. Every unlock repaints, though paintEvent still draws only
  // the grid while any lock remains.
  lockCount_ = std::max(0, lockCount_ - 1);
  update();
}

int TNbImageScroll::VisibleCells() const {
  // Counts whole cells only, e.g. 420 / 135 = 3. A zero cell size gives 0 instead of dividing by
  // zero.
  return maxImageHeight_ > 0 ? height() / maxImageHeight_ : 0;
}

bool TNbImageScroll::FindNext() const {
  return position_ > 0;
}

bool TNbImageScroll::FindFirst() const {
  // Count settles pending pictures first. At position 2 with 3 visible cells and 6 pictures, 5 < 6
  // is true.
  return position_ + VisibleCells() < Count();
}

// position_ changes at once; the rectangles catch up over the following ticks.
void TNbImageScroll::Scroll(int step) {
  if (timer_.isActive() || step == 0) {
    return;
  }
  if (step > 0 && FindFirst()) {
    ++position_;
    // Stepping down the list moves the pictures up, so the per-tick move is negative.
    stepPixels_ = -step;
  } else if (step < 0 && position_ > 0) {
    --position_;
    stepPixels_ = -step;
  } else {
    return;
  }
  // One pitch per scroll. For example, step 5 with pitch 137 takes 27 ticks of 5 pixels and a
  // final tick of 2.
  remaining_ = maxImageHeight_ + SpaceImages;
  timer_.start();
}

void TNbImageScroll::ScrollTimerTimer() {
  Settle();
  // A tick with nothing left to move only stops the timer.
  if (remaining_ <= 0) {
    timer_.stop();
    return;
  }
  // The last tick moves only what is left, so the cells end exactly in place.
  const int move = std::min(std::abs(stepPixels_), remaining_);
  const int delta = stepPixels_ < 0 ? -move : move;
  for (Item &item : pictures_) {
    item.rect.Top += delta;
    item.rect.Bottom += delta;
  }
  remaining_ -= move;
  if (remaining_ <= 0) {
    timer_.stop();
  }
  update();
}

int TNbImageScroll::PictureAt(const QPoint &point) const {
  // Count settles first. The search covers every item, including those scrolled out of view, and
  // the first match wins.
  for (int i = 0; i < Count(); ++i) {
    if (pictures_[size_t(i)].rect.ToQRect().contains(point)) {
      return i;
    }
  }
  return -1;
}

QImage TNbImageScroll::fPicture(int index) {
  // An index out of range returns a null image and changes neither the selection nor calls
  // OnImageClick.
  if (index < 0 || index >= Count()) {
    return {};
  }
  selected_ = index;
  const QImage picture = Picture(index);
  if (OnImageClick) {
    OnImageClick(picture, index);
  }
  return picture;
}

void TNbImageScroll::mousePressEvent(QMouseEvent *event) {
  // Only a left press records an item; any other button clears the record.
  pressed_ = event->button() == Qt::LeftButton ? PictureAt(event->position().toPoint()) : -1;
}

void TNbImageScroll::mouseReleaseEvent(QMouseEvent *event) {
  const int index = PictureAt(event->position().toPoint());
  // A click needs the left button released over the same item that was pressed, so dragging off an
  // item cancels it.
  const bool click = event->button() == Qt::LeftButton && index >= 0 && index == pressed_;
  pressed_ = -1;
  if (click) {
    fPicture(index);
  }
}

const std::array<QImage, 16> &TNbImageScroll::ShadowPieces() {
  // The pieces are loaded once, on the first call, and shared by every strip.
  static const std::array<QImage, 16> pieces = [] {
    std::array<QImage, 16> result;
    for (int i = 0; i < 16; ++i) {
      // Resource names count from 1, so piece n is stored at index n-1.
      result[size_t(i)] = ControlResources::Skin(QStringLiteral("shadow/PngImage_%1").arg(i + 1));
    }
    return result;
  }();
  return pieces;
}

// Draws a ShadowSize-wide frame just outside r. Corner pieces sit at the outer corners,
// ShadowEnd-long pieces sit next to them, and the middle pieces are stretched between.
void TNbImageScroll::DrawShadowAround(QPainter &painter, const QRect &r) const {
  const std::array<QImage, 16> &p = ShadowPieces();
  const int d = ShadowSize;
  const int e = ShadowEnd;
  const int l = r.left();
  const int t = r.top();
  // rr and b are one past the last pixel, so the right and bottom pieces start just outside r.
  const int rr = r.left() + r.width();
  const int b = r.top() + r.height();
  const int midW = r.width() - 2 * e;
  const int midH = r.height() - 2 * e;
  auto draw = [&](int n, int x, int y) { painter.drawImage(QPoint(x, y), p[size_t(n - 1)]); };
  auto stretch = [&](int n, const QRect &to) {
    // A rectangle no larger than 2 * ShadowEnd skips its stretched middles.
    if (to.width() > 0 && to.height() > 0) {
      painter.drawImage(to, p[size_t(n - 1)]);
    }
  };
  draw(1, l - d, t - d);
  draw(2, l, t - d);
  stretch(3, QRect(l + e, t - d, midW, d));
  draw(4, rr - e, t - d);
  draw(5, rr, t - d);
  draw(6, l - d, t);
  draw(7, rr, t);
  stretch(8, QRect(l - d, t + e, d, midH));
  stretch(9, QRect(rr, t + e, d, midH));
  draw(10, l - d, b - e);
  draw(11, rr, b - e);
  draw(12, l - d, b);
  draw(13, l, b);
  stretch(14, QRect(l + e, b, midW, d));
  draw(15, rr - e, b);
  draw(16, rr, b);
}

void TNbImageScroll::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const int cell = maxImageHeight_;
  const int pitch = cell + SpaceImages;
  // The grid is drawn even while locked. Its rows start at y=0 at a fixed pitch, whatever the
  // scroll position.
  if (showGrid_ && pitch > 0) {
    QPen pen(QColor(70, 76, 88));
    pen.setWidth(gridLineWidth_);
    painter.setPen(pen);
    for (int y = 0; y < height(); y += pitch) {
      painter.drawRect(QRect(gridLineWidth_ / 2, y, cell + gridLineWidth_, cell));
    }
  }
  if (lockCount_ > 0) {
    return;
  }
  int first = position_;
  // For example, position 2 with 3 visible cells and 4 pictures gives last = min(4, 5) - 1 = 3.
  int last = std::min(Count(), position_ + VisibleCells()) - 1;
  // While cells slide, the one leaving and the one arriving are drawn too.
  if (timer_.isActive()) {
    first = std::max(0, first - 1);
    last = std::min(Count() - 1, last + 1);
  }
  for (int i = first; i <= last; ++i) {
    const QRect r = pictures_[size_t(i)].rect.ToQRect();
    if (DrawShadow) {
      DrawShadowAround(painter, r);
    }
    // The thumbnail is scaled into the rectangle on each paint, so a full decoded image is resized
    // every time it is drawn.
    painter.drawImage(r, pictures_[size_t(i)].thumbnail);
  }
}

} // namespace kindrel
