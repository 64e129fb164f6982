/*
 * Tests LazyPicture, which keeps encoded picture bytes and reads the size from the header without
 * decoding. FileScaled decodes a small copy straight from the file and leaves the full decode
 * undone. Image decodes the whole picture on first use, and copies of a LazyPicture share that one
 * result. Bytes that are no picture give null images, and the object counts as decoded, so it
 * never tries again.
 */
#include "controls/LazyPicture.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// A picture file: the left half one colour, the right half another, so a
// decode that loses or mirrors the picture shows.
std::string File(const char *format, QSize size, QColor left, QColor right) {
  // The right half is overwritten after the fill. Quality 100 keeps JPEG close enough for
  // ExpectNear.
  QImage image(size, QImage::Format_RGB32);
  image.fill(left);
  for (int y = 0; y < size.height(); ++y)
    for (int x = size.width() / 2; x < size.width(); ++x)
      image.setPixelColor(x, y, right);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 100);
  return bytes.toStdString();
}

// Near enough for a lossy format.
void ExpectNear(QColor actual, QColor expected, const char *label) {
  // Each channel may differ by up to 8, to allow for JPEG loss.
  EXPECT_LE(std::abs(actual.red() - expected.red()), 8) << label;
  EXPECT_LE(std::abs(actual.green() - expected.green()), 8) << label;
  EXPECT_LE(std::abs(actual.blue() - expected.blue()), 8) << label;
}

TEST(LazyPicture, EveryFormatIsSizedFromItsHeaderAndDecodedWholeOrSmallOnlyWhenAsked) {
  for (const char *format : {"PNG", "JPEG", "BMP"}) {
    const LazyPicture picture(File(format, QSize(160, 80), Qt::red, Qt::blue), format);
    EXPECT_EQ(picture.Size(), QSize(160, 80)) << format;
    // At a quarter of the size, (5,10) lies in the red half and (35,10) in the blue half.
    const QImage small = picture.FileScaled(QSize(40, 20));
    ASSERT_EQ(small.size(), QSize(40, 20)) << format;
    ExpectNear(small.pixelColor(5, 10), Qt::red, format);
    ExpectNear(small.pixelColor(35, 10), Qt::blue, format);
    EXPECT_FALSE(picture.IsDecoded()) << format << ": neither reads the whole picture";

    // The first call to Image performs the full decode.
    const QImage &whole = picture.Image();
    EXPECT_TRUE(picture.IsDecoded()) << format;
    ASSERT_EQ(whole.size(), QSize(160, 80)) << format;
    ExpectNear(whole.pixelColor(10, 40), Qt::red, format);
    ExpectNear(whole.pixelColor(150, 40), Qt::blue, format);
  }
}

TEST(LazyPicture, CopiesShareOneDecode) {
  const LazyPicture first(File("PNG", QSize(8, 6), Qt::green, Qt::green), "PNG");
  const LazyPicture second = first;
  EXPECT_FALSE(second.IsDecoded());
  // Decoding through the first object marks the copy as decoded too.
  const qint64 key = first.Image().cacheKey();
  EXPECT_TRUE(second.IsDecoded());
  EXPECT_EQ(second.Image().cacheKey(), key) << "the same pixels, not a second decode";
  EXPECT_EQ(second.Bytes(), first.Bytes());
}

// What the windows rely on to leave a picture out or blank: whatever is
// wrong with the bytes, a null picture and no crash.
TEST(LazyPicture, BytesThatAreNoPictureGiveANullPicture) {
  std::string cut = File("PNG", QSize(64, 64), Qt::red, Qt::blue);
  // Cutting to a third keeps the PNG header, so the size still reads 64x64 while decoding fails.
  cut.resize(cut.size() / 3);
  const struct {
    const char *label;
    std::string bytes;
    const char *format;
    QSize size; // from the header
  } cases[] = {
      {"cut PNG", cut, "PNG", QSize(64, 64)},
      {"no JPEG", "\xFF\xD8 no JPEG", "JPEG", QSize()},
      {"empty", "", "PNG", QSize()},
  };
  for (const auto &c : cases) {
    const LazyPicture picture(c.bytes, c.format);
    EXPECT_EQ(picture.Size(), c.size) << c.label;
    EXPECT_TRUE(picture.FileScaled(QSize(16, 16)).isNull()) << c.label;
    EXPECT_TRUE(picture.Image().isNull()) << c.label;
    EXPECT_TRUE(picture.IsDecoded()) << c.label << ": tried once, not again";
    EXPECT_EQ(picture.Bytes(), c.bytes) << c.label;
  }
}

TEST(LazyPicture, APictureGivenDecodedOrNoneAtAll) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  // Built from an image, the picture counts as decoded at once and has no bytes.
  const LazyPicture given(image);
  EXPECT_TRUE(given.IsDecoded());
  EXPECT_EQ(given.Size(), QSize(30, 20));
  EXPECT_EQ(given.Image().cacheKey(), image.cacheKey()) << "shared, not copied";
  EXPECT_TRUE(given.FileScaled(QSize(3, 2)).isNull()) << "no file to decode";
  EXPECT_TRUE(given.Bytes().empty());

  // A default-constructed picture gives a null image and an invalid size.
  const LazyPicture none;
  EXPECT_TRUE(none.Image().isNull());
  EXPECT_FALSE(none.Size().isValid());
  EXPECT_TRUE(none.FileScaled(QSize(3, 2)).isNull());
}

} // namespace
} // namespace kindrel
