/*
 * Builds installer files for the info-action tests. Each loader helper writes into the fixture's
 * temporary directory, points the manager at the file and returns what LoadData reports. Picture
 * encodes a one-colour image in memory.
 */
#include "InfoFixture.h"

#include <QBuffer>

namespace kindrel {

bool InfoFixture::Load(const PackageWriter &writer) {
  PackageBody image;
  image.Bytes("#!image\n");
  const std::string path = dir.PathOf("mod.run");
  EXPECT_EQ(writer.Write(path, image), "");
  manager.FileName = path;
  return manager.LoadData();
}

bool InfoFixture::LoadPackage(const std::string &package) {
  const std::string image = "#!image\n";
  std::string bytes = image + package;
  // Appends the image's length as four little-endian bytes: for the 8 bytes of "#!image\n" this
  // gives 08 00 00 00.
  for (int i = 0; i < 4; ++i)
    bytes += char(uint32_t(image.size()) >> (8 * i));
  dir.WriteFile("raw.run", bytes);
  manager.FileName = dir.PathOf("raw.run");
  return manager.LoadData();
}

std::string InfoFixture::Picture(const char *format, const QColor &colour, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return bytes.toStdString();
}

} // namespace kindrel
