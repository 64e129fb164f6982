/*
 * Checks the Md5 function in two ways. It must give known digests for a set of short texts, and it
 * must agree with OpenSSL's MD5 on random input of every length from 0 to 300 bytes. Hex turns
 * both kinds of digest into lowercase text so that they compare as strings.
 */
#include "records/Md5.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kindrel {
namespace {

std::string Hex(const uint8_t *digest, size_t size) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    // The high nibble comes first, so the byte 0xd4 becomes "d4".
    text += Digits[digest[i] >> 4];
    text += Digits[digest[i] & 0xF];
  }
  return text;
}

std::string Ours(const std::string &text) {
  // The string's bytes are hashed as they are, with no terminator.
  const auto digest = Md5(reinterpret_cast<const uint8_t *>(text.data()), text.size());
  return Hex(digest.data(), digest.size());
}

// RFC 1321's own test suite.
TEST(Md5, GivesTheDigestsOfTheRfc) {
  const struct {
    const char *text, *digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Ours(c.text), c.digest) << '"' << c.text << '"';
}

// Every length around the block and padding edges (55, 56, 63, 64, 119,
// 120, ...) and a few blocks beyond, against OpenSSL.
TEST(Md5, AgreesWithOpenSslAtEveryLengthUpTo300Bytes) {
  // A fixed seed gives the same inputs on every run, so a failure can be reproduced.
  std::mt19937 random(1321);
  for (size_t size = 0; size <= 300; ++size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t &byte : bytes)
      byte = uint8_t(random());
    unsigned char expected[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success and sets length, which is 16 for MD5.
    ASSERT_EQ(EVP_Digest(bytes.data(), bytes.size(), expected, &length, EVP_md5(), nullptr), 1);
    const auto digest = Md5(bytes.data(), bytes.size());
    // The streamed size names the failing length among the 301 tried.
    EXPECT_EQ(Hex(digest.data(), digest.size()), Hex(expected, length)) << size << " bytes";
  }
}

} // namespace
} // namespace kindrel
