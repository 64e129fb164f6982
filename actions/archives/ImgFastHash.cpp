/*
 * Wraps a streaming XXH3 64-bit state: reset at construction, fed by Update, and read by Value
 * without ending it.
 */
#include "ImgFastHash.h"

namespace kindrel {

ImgFastHash::ImgFastHash() {
  XXH3_64bits_reset(&state_);
}

void ImgFastHash::Update(const uint8_t *data, size_t n) {
  XXH3_64bits_update(&state_, data, n);
}

uint64_t ImgFastHash::Value() const {
  return XXH3_64bits_digest(&state_);
}

} // namespace kindrel
