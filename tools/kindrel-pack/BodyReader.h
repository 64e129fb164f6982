#pragma once

#include "ReadStop.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// Reads the fields of a package between two file offsets for the inspector.
// Every read first checks that the bytes lie before the end; when they do
// not, it throws ReadStop with the field's offset and a message that
// names the current record and field. Memory stays bounded whatever the
// counts and sizes say: data is skipped, texts are kept up to TextLimit
// bytes, and at most MaxItems records and entries are listed.
class BodyReader {
public:
  static constexpr uint64_t TextLimit = 1 << 20;
  static constexpr uint64_t MaxItems = 100000;

  // The file stays owned by the caller and must outlive the reader.
  BodyReader(std::FILE *file, uint64_t begin, uint64_t end);

  uint64_t Offset() const { return offset_; }
  uint64_t Remaining() const { return end_ - offset_; }

  // Names the record being read, for messages ("steps[2] (N1)").
  void SetContext(std::string context) { context_ = std::move(context); }

  uint8_t U8(std::string_view what);
  uint16_t U16(std::string_view what);
  int16_t I16(std::string_view what);
  uint32_t U32(std::string_view what);
  // A count of width 2 or 4 bytes; stops at once when count x minEach bytes
  // cannot follow, reporting the count's own offset.
  uint32_t Count(size_t width, uint64_t minEach, std::string_view what);
  // A fixed-width text field; warns when it has no terminator.
  std::string FixedText(size_t width, std::string_view what);
  // A 1024-byte path field relative to the game folder; warns when the path
  // would leave the game folder.
  std::string PathText(std::string_view what);
  // Text of a given size. Only the first TextLimit bytes are kept; cut is set
  // when the text was longer.
  std::string Text(uint64_t size, std::string_view what, bool &cut);
  // Bytes of a given size, as lowercase hexadecimal.
  std::string Hex(size_t size, std::string_view what);
  // Passes over data; returns the offset where it begins.
  uint64_t Skip(uint64_t size, std::string_view what);
  // Counts one listed record or entry against MaxItems.
  void CountItem();

  void Warn(std::string_view what, const std::string &message);
  const std::vector<std::string> &Warnings() const { return warnings_; }

  [[noreturn]] void Stop(uint64_t offset, const std::string &reason) const;

private:
  std::string Name(std::string_view what) const;
  void Need(uint64_t size, std::string_view what) const;
  void ReadExact(void *data, size_t size, std::string_view what);

  std::FILE *file_;
  uint64_t offset_;
  uint64_t end_;
  uint64_t items_ = 0;
  std::string context_;
  std::vector<std::string> warnings_;
};

} // namespace kindrel
