#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kindrel {

// Encrypts IV archive fixtures the way the games store them, with a key of
// the tests' own: AES-256, ECB, each 16-byte block encrypted 16 times.
class ImgEncryption {
public:
  using Key = std::array<uint8_t, 32>;

  static Key TestKey();
  // AES-256 encryption of whole blocks, rounds times.
  static std::string Encrypt(const Key &key, const std::string &blocks, int rounds);
  // The encrypted form of a plain IV archive: the first 16 header bytes and
  // TableSize / 16 blocks from offset 20.
  static std::string EncryptIV(const std::string &plain, const Key &key);
};

} // namespace kindrel
