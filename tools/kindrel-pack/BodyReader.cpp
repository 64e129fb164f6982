/*
 * Implements the bounded field reader. Each typed read first goes through Need, which compares the
 * wanted size with end_ minus offset_. It then goes through ReadExact, which seeks to offset_
 * before every read and advances offset_ only after the bytes arrived. Any failure throws ReadStop
 * through Stop, carrying the offset where the field began and a message prefixed by the context
 * given to SetContext. Oddities that need not end the read are added to warnings_ instead.
 * CountItem caps how many records and entries one reader may list.
 */
#include "BodyReader.h"

#include "engine/LittleEndian.h"
#include "engine/PackagePath.h"
#include "engine/RecordLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kindrel {

BodyReader::BodyReader(std::FILE *file, uint64_t begin, uint64_t end)
    : file_(file), offset_(begin), end_(std::max(begin, end)) {}

std::string BodyReader::Name(std::string_view what) const {
  return context_.empty() ? std::string(what) : context_ + " " + std::string(what);
}

void BodyReader::Stop(uint64_t offset, const std::string &reason) const {
  throw ReadStop(offset, reason);
}

void BodyReader::Need(uint64_t size, std::string_view what) const {
  if (size > Remaining())
    Stop(offset_, Name(what) + ": needs " + std::to_string(size) + " bytes, only " +
                      std::to_string(Remaining()) + " remain before the trailer");
}

void BodyReader::ReadExact(void *data, size_t size, std::string_view what) {
  Need(size, what);
  // The seek happens on every read, so other use of the FILE position between reads does not
  // disturb this reader. A short read without an error flag means the file shrank after the bounds
  // were set.
  if (::fseeko(file_, off_t(offset_), SEEK_SET) != 0 || std::fread(data, 1, size, file_) != size)
    Stop(offset_, Name(what) + ": read failed: " +
                      (std::ferror(file_) ? std::strerror(errno) : "the file got shorter"));
  offset_ += size;
}

uint8_t BodyReader::U8(std::string_view what) {
  uint8_t value = 0;
  ReadExact(&value, 1, what);
  return value;
}

uint16_t BodyReader::U16(std::string_view what) {
  uint8_t bytes[2];
  ReadExact(bytes, 2, what);
  return LittleEndian::ReadU16(bytes);
}

int16_t BodyReader::I16(std::string_view what) {
  return int16_t(U16(what));
}

uint32_t BodyReader::U32(std::string_view what) {
  uint8_t bytes[4];
  ReadExact(bytes, 4, what);
  return LittleEndian::ReadU32(bytes);
}

uint32_t BodyReader::Count(size_t width, uint64_t minEach, std::string_view what) {
  // The count's own offset is kept because U16 or U32 advances offset_, and the stop must point at
  // the count itself. For example, a count of 10 with minEach 8 needs 80 bytes; with 50 remaining
  // it stops at the count's offset.
  const uint64_t at = offset_;
  // Any width other than 2 is read as four bytes.
  const uint32_t count = width == 2 ? U16(what) : U32(what);
  // Both factors are below 2^32, so the product cannot overflow.
  if (uint64_t(count) * minEach > Remaining())
    Stop(at, Name(what) + " " + std::to_string(count) + " needs at least " +
                 std::to_string(uint64_t(count) * minEach) + " bytes, only " +
                 std::to_string(Remaining()) + " remain before the trailer");
  return count;
}

std::string BodyReader::Hex(size_t size, std::string_view what) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::vector<uint8_t> bytes(size);
  ReadExact(bytes.data(), size, what);
  std::string text;
  for (const uint8_t byte : bytes) {
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

std::string BodyReader::FixedText(size_t width, std::string_view what) {
  const uint64_t at = offset_;
  std::vector<uint8_t> field(width);
  ReadExact(field.data(), width, what);
  std::string text = LittleEndian::ReadFixedText(field.data(), width);
  // ReadFixedText ends the text at the first NUL, so a result as long as the whole field means no
  // NUL was found in it.
  if (text.size() == width)
    Warn(what, "fills all " + std::to_string(width) + " bytes at offset " + std::to_string(at) +
                   " without a terminating NUL");
  return text;
}

std::string BodyReader::PathText(std::string_view what) {
  std::string path = FixedText(RecordLayout::PathSize, what);
  if (!PackagePath::IsSafeRelative(path))
    Warn(what, "\"" + path + "\" is not a path inside the game folder; the installer refuses it");
  return path;
}

std::string BodyReader::Text(uint64_t size, std::string_view what, bool &cut) {
  // Need checks the full size, so the tail that is skipped below must also lie before the end.
  Need(size, what);
  cut = size > TextLimit;
  std::string text(size_t(std::min(size, TextLimit)), '\0');
  ReadExact(text.data(), text.size(), what);
  // Only min(size, TextLimit) bytes are read; the rest is passed over without reading. For
  // example, a 3 MiB text keeps 1,048,576 bytes and skips 2,097,152.
  offset_ += size - text.size();
  return text;
}

uint64_t BodyReader::Skip(uint64_t size, std::string_view what) {
  Need(size, what);
  const uint64_t at = offset_;
  // Only offset_ moves, so data bodies cost no memory; the next read seeks past them.
  offset_ += size;
  return at;
}

void BodyReader::CountItem() {
  // items_ counts across every record this reader lists, so MaxItems bounds the whole listing; the
  // 100001st call stops.
  if (++items_ > MaxItems)
    Stop(offset_,
         "more than " + std::to_string(MaxItems) + " records and entries; the listing stops here");
}

void BodyReader::Warn(std::string_view what, const std::string &message) {
  warnings_.push_back(Name(what) + ": " + message);
}

} // namespace kindrel
