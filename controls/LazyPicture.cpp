/*
 * Keeps a picture in one shared State that moves, on demand, from a reader function to file bytes
 * to a decoded image. Bytes() runs the reader once, and Image(), Size() and FileScaled() go
 * through Bytes() before they look at the bytes. A default-constructed picture has no State and
 * gives empty results everywhere.
 */
#include "LazyPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <climits>

namespace kindrel {

namespace {

// The bytes are only read: the buffer borrows them instead of copying.
QByteArray Borrowed(const std::string &bytes) {
  // The array points into the string, so it may only live while the string stays unchanged. Each
  // caller keeps it within one call.
  return QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

LazyPicture::LazyPicture(const QImage &image) : state_(std::make_shared<State>()) {
  state_->image = image;
  state_->decoded = true;
}

LazyPicture::LazyPicture(std::string bytes, const char *format)
    : state_(std::make_shared<State>()) {
  state_->bytes = std::move(bytes);
  state_->format = format;
}

LazyPicture::LazyPicture(std::function<std::string()> read, const char *format)
    : state_(std::make_shared<State>()) {
  state_->read = std::move(read);
  state_->format = format;
}

const QImage &LazyPicture::Image() const {
  static const QImage none;
  if (!state_)
    return none;
  if (!state_->decoded) {
    const std::string &bytes = Bytes();
    // Marked decoded before loading, so bytes that are no picture leave a null image that is not
    // decoded again.
    state_->decoded = true;
    // Qt's readers take an int size; a larger file is no picture here.
    if (bytes.size() <= size_t(INT_MAX))
      state_->image.loadFromData(Borrowed(bytes), state_->format.constData());
  }
  return state_->image;
}

bool LazyPicture::IsDecoded() const {
  return !state_ || state_->decoded;
}

QImage LazyPicture::FileScaled(const QSize &size) const {
  // Bytes() runs first, so a reader has filled state_->bytes before they are borrowed below.
  if (!state_ || size.isEmpty() || Bytes().size() > size_t(INT_MAX))
    return {};
  QByteArray bytes = Borrowed(state_->bytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, state_->format);
  reader.setScaledSize(size);
  return reader.read();
}

QSize LazyPicture::Size() const {
  if (!state_)
    return {};
  if (state_->decoded || Bytes().size() > size_t(INT_MAX))
    return Image().size();
  QByteArray bytes = Borrowed(state_->bytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer, state_->format).size();
}

const std::string &LazyPicture::Bytes() const {
  static const std::string none;
  if (!state_)
    return none;
  if (state_->read) {
    state_->bytes = state_->read();
    state_->read = nullptr;
  }
  return state_->bytes;
}

} // namespace kindrel
