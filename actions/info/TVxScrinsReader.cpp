/*
 * Reads the screenshot record: a 32-bit count, then for each screenshot a header whose first byte
 * is the picture type and next four bytes its little-endian size, followed by the picture bytes.
 * Each part is copied to DataStream as soon as it is read, and each picture of a known type goes
 * to OnScrinLoad.
 */
#include "TVxScrinsReader.h"

#include "engine/LittleEndian.h"

#include <string>

namespace kindrel {

TVxScrinsReader::TVxScrinsReader() {
  SetComponentID("V2");
}

const char *TVxScrinsReader::FormatOf(uint8_t type) {
  switch (type) {
  case Jpeg:
    return "JPEG";
  case Bitmap:
    return "BMP";
  case Gif:
    return "GIF";
  case Png:
    return "PNG";
  default:
    return nullptr;
  }
}

void TVxScrinsReader::ReadData() {
  uint8_t count[4] = {};
  if (ReadInfo(count, 4) != 4)
    return;
  DataStream.Write(count, 4);
  const uint32_t imageCount = LittleEndian::ReadU32(count);
  // PackagePosition is already past the count, so stepping back four bytes gives the count's own
  // offset for the message.
  const int64_t countAt = PackagePosition() - 4;
  // Each screenshot has at least its header: a count beyond that is damage.
  if (!FitsPackage(uint64_t(imageCount) * EntryHeaderSize,
                   "ImageCount " + std::to_string(imageCount) + " at offset " +
                       std::to_string(countAt)))
    return;
  for (uint32_t i = 0; i < imageCount; ++i) {
    const int64_t at = PackagePosition();
    uint8_t header[EntryHeaderSize] = {};
    if (ReadInfo(header, EntryHeaderSize) != EntryHeaderSize)
      return;
    DataStream.Write(header, EntryHeaderSize);
    const uint32_t size = LittleEndian::ReadU32(header + 1);
    if (!FitsPackage(size, "ImageSize " + std::to_string(size) + " of screenshot " +
                               std::to_string(i) + " at offset " + std::to_string(at)))
      return;
    std::string bytes(size, '\0');
    if (ReadInfo(bytes.data(), size) != size)
      return;
    DataStream.Write(bytes.data(), size);
    // A type outside the four known ones is copied but not published, and the next picture's index
    // still moves on, so indexes can skip.
    const char *format = FormatOf(header[0]);
    // A damaged screenshot is kept for the uninstaller all the same.
    if (format && OnScrinLoad)
      OnScrinLoad(LazyPicture(std::move(bytes), format), int(i));
  }
}

} // namespace kindrel
