#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// Bytes to be written later, made of inline bytes and whole files that are
// only read when written, so a package of any size is built in bounded memory.
class PackageBody {
public:
  struct Part {
    std::vector<uint8_t> bytes; // used when file is empty
    std::string file;
    uint64_t fileSize = 0;
  };

  PackageBody &U8(uint8_t value);
  PackageBody &U32(uint32_t value);
  PackageBody &Bytes(const void *data, size_t n);
  PackageBody &Bytes(std::string_view data) { return Bytes(data.data(), data.size()); }
  // A fixed-width NUL-padded text field; longer text is cut to width - 1.
  PackageBody &Text(std::string_view text, size_t width);
  // The whole content of a file on the host, by native path. Its size is
  // taken now; false (and nothing appended) when it cannot be read.
  bool File(const std::string &path);
  PackageBody &Append(const PackageBody &other);

  uint64_t Size() const;
  const std::vector<Part> &Parts() const { return parts_; }

private:
  std::vector<uint8_t> &Tail();
  std::vector<Part> parts_;
};

} // namespace kindrel
