#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kindrel {

// A growable byte buffer with a position, the shape the engine's binary
// values and kept record bodies need.
class TMemoryStream {
public:
  const std::vector<uint8_t> &Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  // Positions past the end are allowed; the next write fills the gap with 0.
  void SetPosition(size_t position) { position_ = position; }

  // Writes at the position, growing the buffer; advances the position.
  void Write(const void *data, size_t n);
  // Reads up to n bytes from the position; returns the count read.
  size_t Read(void *data, size_t n);
  void Clear();

private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

} // namespace kindrel
