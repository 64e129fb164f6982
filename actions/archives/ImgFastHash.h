#pragma once

#define XXH_STATIC_LINKING_ONLY // the state's layout, so it can live in place
#include <xxhash.h>

#include <cstddef>
#include <cstdint>

namespace kindrel {

// XXH3 64-bit (seed 0), fed in pieces of any size: a fast hash for the bytes
// a change appends to an archive, which can run to hundreds of megabytes.
// It tells changed bytes from unchanged ones, not friend from foe. Only the
// uninstaller that the same program wrote compares it, so the choice of hash
// is the program's own.
class ImgFastHash {
public:
  ImgFastHash();

  void Update(const uint8_t *data, size_t n);
  uint64_t Value() const;

private:
  XXH3_state_t state_;
};

} // namespace kindrel
