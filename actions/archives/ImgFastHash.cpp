#include "ImgFastHash.h"

#include <bit>
#include <cstring>

namespace kindrel {

namespace {

constexpr uint64_t Prime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t Prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t Prime3 = 0x165667B19E3779F9ull;
constexpr uint64_t Prime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t Prime5 = 0x27D4EB2F165667C5ull;

uint64_t Rotl(uint64_t x, int r) {
  return x << r | x >> (64 - r);
}

// Little-endian loads from any address.
uint64_t Load64(const uint8_t *p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big)
    v = __builtin_bswap64(v);
  return v;
}

uint32_t Load32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big)
    v = __builtin_bswap32(v);
  return v;
}

uint64_t Round(uint64_t lane, uint64_t input) {
  return Rotl(lane + input * Prime2, 31) * Prime1;
}

uint64_t Merge(uint64_t hash, uint64_t lane) {
  return (hash ^ Round(0, lane)) * Prime1 + Prime4;
}

} // namespace

void ImgFastHash::Stripe(const uint8_t *p) {
  for (int i = 0; i < 4; ++i)
    lanes_[i] = Round(lanes_[i], Load64(p + 8 * i));
}

void ImgFastHash::Update(const uint8_t *data, size_t n) {
  total_ += n;
  if (pendingSize_ + n < sizeof pending_) {
    std::memcpy(pending_ + pendingSize_, data, n);
    pendingSize_ += n;
    return;
  }
  if (pendingSize_ != 0) {
    const size_t fill = sizeof pending_ - pendingSize_;
    std::memcpy(pending_ + pendingSize_, data, fill);
    Stripe(pending_);
    data += fill;
    n -= fill;
    pendingSize_ = 0;
  }
  // The lanes stay in registers over the stripes: stored through `this` they
  // would be reloaded after every load from data, which may alias them.
  uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (; n >= sizeof pending_; data += sizeof pending_, n -= sizeof pending_) {
    a = Round(a, Load64(data));
    b = Round(b, Load64(data + 8));
    c = Round(c, Load64(data + 16));
    d = Round(d, Load64(data + 24));
  }
  lanes_[0] = a;
  lanes_[1] = b;
  lanes_[2] = c;
  lanes_[3] = d;
  std::memcpy(pending_, data, n);
  pendingSize_ = n;
}

uint64_t ImgFastHash::Value() const {
  uint64_t hash;
  if (total_ >= sizeof pending_) {
    hash = Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) + Rotl(lanes_[3], 18);
    for (uint64_t lane : lanes_)
      hash = Merge(hash, lane);
  } else {
    hash = lanes_[2] + Prime5; // the seed, 0
  }
  hash += total_;
  const uint8_t *p = pending_;
  size_t left = pendingSize_;
  for (; left >= 8; p += 8, left -= 8)
    hash = Rotl(hash ^ Round(0, Load64(p)), 27) * Prime1 + Prime4;
  if (left >= 4) {
    hash = Rotl(hash ^ uint64_t(Load32(p)) * Prime1, 23) * Prime2 + Prime3;
    p += 4;
    left -= 4;
  }
  for (; left > 0; ++p, --left)
    hash = Rotl(hash ^ *p * Prime5, 11) * Prime1;
  hash ^= hash >> 33;
  hash *= Prime2;
  hash ^= hash >> 29;
  hash *= Prime3;
  hash ^= hash >> 32;
  return hash;
}

} // namespace kindrel
