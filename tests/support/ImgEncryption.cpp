/*
 * Produces the encrypted form of a plain IV archive for tests. EncryptIV reads TableSize from the
 * plain header, then overwrites the first 16 header bytes and the tables from offset 20 with
 * Encrypt's output; all other bytes are left as they were.
 */
#include "ImgEncryption.h"

#include <openssl/evp.h>

namespace kindrel {

ImgEncryption::Key ImgEncryption::TestKey() {
  // A fixed key computed from each byte's index, so every run encrypts the same way.
  Key key{};
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = uint8_t(0xA5 ^ (i * 37));
  return key;
}

std::string ImgEncryption::Encrypt(const Key &key, const std::string &blocks, int rounds) {
  EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
  std::string data = blocks;
  std::string out(data.size() + 16, '\0');
  EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, key.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(context, 0);
  for (int round = 0; round < rounds; ++round) {
    int written = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                      reinterpret_cast<const unsigned char *>(data.data()), int(data.size()));
    data.assign(out.data(), size_t(written));
  }
  EVP_CIPHER_CTX_free(context);
  return data;
}

std::string ImgEncryption::EncryptIV(const std::string &plain, const Key &key) {
  std::string file = plain;
  const uint32_t tableSize =
      uint32_t(uint8_t(plain[12]) | uint8_t(plain[13]) << 8 | uint8_t(plain[14]) << 16 |
               uint32_t(uint8_t(plain[15])) << 24);
  file.replace(0, 16, Encrypt(key, plain.substr(0, 16), 16));
  // Rounded down to whole blocks: a TableSize of 56 encrypts 48 bytes and leaves the last 8 plain.
  const size_t tables = tableSize / 16 * 16;
  file.replace(20, tables, Encrypt(key, plain.substr(20, tables), 16));
  return file;
}

} // namespace kindrel
