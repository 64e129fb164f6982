#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel::LittleEndian {

// Every little-endian field of the file formats goes through these.
inline uint32_t ReadU32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t ReadU16(const uint8_t *p) {
  return uint16_t(p[0] | p[1] << 8);
}
inline void WriteU32(uint8_t *p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void WriteU16(uint8_t *p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void AppendU32(std::vector<uint8_t> &out, uint32_t v) {
  uint8_t b[4];
  WriteU32(b, v);
  out.insert(out.end(), b, b + 4);
}

// Fixed-width text fields: NUL-terminated and NUL-padded. A value that fills
// the whole field is cut so that the terminator always fits.
inline void AppendFixedText(std::vector<uint8_t> &out, std::string_view text, size_t width) {
  const size_t n = text.size() < width ? text.size() : width - 1;
  out.insert(out.end(), text.begin(), text.begin() + n);
  out.insert(out.end(), width - n, 0);
}
// The text up to the first NUL, or the whole field when it has none.
inline std::string ReadFixedText(const uint8_t *p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0)
    ++n;
  return std::string(reinterpret_cast<const char *>(p), n);
}

} // namespace kindrel::LittleEndian
