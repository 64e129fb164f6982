#pragma once

#include <cstddef>
#include <cstdint>

namespace kindrel {

// XXH64 (seed 0), fed in pieces of any size: a fast 64-bit hash for the
// bytes a change appends to an archive, which can run to hundreds of
// megabytes. It tells changed bytes from unchanged ones, not friend from foe.
class ImgFastHash {
public:
  void Update(const uint8_t *data, size_t n);
  uint64_t Value() const;

private:
  void Stripe(const uint8_t *p);

  uint64_t lanes_[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                        0 - 0x9E3779B185EBCA87ull};
  uint64_t total_ = 0;
  uint8_t pending_[32] = {};
  size_t pendingSize_ = 0;
};

} // namespace kindrel
