/*
 * An in-memory byte stream: a vector plus a position that Write and Read both advance.
 */
#include "TMemoryStream.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

void TMemoryStream::Write(const void *data, size_t n) {
  if (n == 0)
    return;
  // resize zero-fills any gap: at position 10 in a 4-byte buffer, writing 2 bytes leaves bytes 4
  // to 9 as 0 and the size at 12.
  if (bytes_.size() < position_ + n)
    bytes_.resize(position_ + n);
  std::memcpy(bytes_.data() + position_, data, n);
  position_ += n;
}

size_t TMemoryStream::Read(void *data, size_t n) {
  if (position_ >= bytes_.size())
    return 0;
  const size_t count = std::min(n, bytes_.size() - position_);
  std::memcpy(data, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

void TMemoryStream::Clear() {
  bytes_.clear();
  position_ = 0;
}

} // namespace kindrel
