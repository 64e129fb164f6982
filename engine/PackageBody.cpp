/*
 * Builds a body as an ordered list of parts. Consecutive inline writes grow one bytes part, while
 * File adds a part that only names a host file and its size at that moment. Size sums both kinds;
 * Append merges another body's inline bytes into this body's tail and copies its file parts as
 * they are.
 */
#include "PackageBody.h"

#include "LittleEndian.h"

#include <sys/stat.h>

namespace kindrel {

// Opens a new inline part when there is none or the last part is a file, so bytes written after a
// file stay after it.
std::vector<uint8_t> &PackageBody::Tail() {
  if (parts_.empty() || !parts_.back().file.empty())
    parts_.emplace_back();
  return parts_.back().bytes;
}

PackageBody &PackageBody::U8(uint8_t value) {
  Tail().push_back(value);
  return *this;
}

PackageBody &PackageBody::U32(uint32_t value) {
  LittleEndian::AppendU32(Tail(), value);
  return *this;
}

PackageBody &PackageBody::Bytes(const void *data, size_t n) {
  const auto *p = static_cast<const uint8_t *>(data);
  Tail().insert(Tail().end(), p, p + n);
  return *this;
}

PackageBody &PackageBody::Text(std::string_view text, size_t width) {
  LittleEndian::AppendFixedText(Tail(), text, width);
  return *this;
}

bool PackageBody::File(const std::string &path) {
  // Only a regular file is accepted; st_size is taken now, and WriteBodyTo later refuses a file
  // whose size has changed.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  parts_.push_back(Part{{}, path, uint64_t(info.st_size)});
  return true;
}

PackageBody &PackageBody::Append(const PackageBody &other) {
  for (const Part &part : other.parts_) {
    // Goes through Bytes so the inline bytes join the current tail instead of adding a part.
    if (part.file.empty())
      Bytes(part.bytes.data(), part.bytes.size());
    else
      parts_.push_back(part);
  }
  return *this;
}

uint64_t PackageBody::Size() const {
  uint64_t size = 0;
  for (const Part &part : parts_)
    size += part.file.empty() ? part.bytes.size() : part.fileSize;
  return size;
}

} // namespace kindrel
