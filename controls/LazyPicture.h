#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <string>

namespace kindrel {

// A picture kept as its file's bytes until it is first looked at: a window
// that holds many pictures but shows a few starts without decoding the
// rest. Copies share the bytes and the decoded picture, so a picture shown
// in two places is decoded once. The windows' thread only.
class LazyPicture {
public:
  // No picture: Image() is null.
  LazyPicture() = default;
  // A picture at hand, already decoded.
  LazyPicture(const QImage &image);
  // A picture file's bytes in a Qt image format ("PNG", "JPEG", ...).
  LazyPicture(std::string bytes, const char *format);
  // A picture file still inside a larger one, such as a package: `read`
  // gives its bytes when they are first needed, so they are not held (nor
  // their memory touched) until then.
  LazyPicture(std::function<std::string()> read, const char *format);

  // The whole picture, decoded on the first call; null when the bytes are
  // no picture of the format.
  const QImage &Image() const;
  bool IsDecoded() const;
  // The file decoded at the given size, aspect ratio not kept: a JPEG
  // decodes several times faster small, and the whole picture is neither
  // needed nor kept. Null for a picture given decoded and for bytes that
  // are no picture. Reads only the bytes, which never change: any thread,
  // once they are at hand (given, or read by Bytes()).
  QImage FileScaled(const QSize &size) const;
  // The size the file's header gives, without decoding; invalid when the
  // header cannot be read.
  QSize Size() const;
  // The file as given, read first if it is still inside another; empty
  // for a picture given decoded.
  const std::string &Bytes() const;

private:
  struct State {
    std::string bytes;
    std::function<std::string()> read; // until the bytes are read
    QByteArray format;
    QImage image;
    bool decoded = false;
  };

  std::shared_ptr<State> state_;
};

} // namespace kindrel
