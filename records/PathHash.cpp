#include "PathHash.h"

#include "engine/TextCodec.h"

#include <openssl/evp.h>

#include <memory>

namespace kindrel {

namespace {

struct DigestContextFree {
  void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::string PathHash(const std::string &folder) {
  const std::vector<uint8_t> bytes = TextCodec::Encode(folder, TextEncoding::Utf16LE);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &size) != 1)
    return {};
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += Hex[digest[i] >> 4];
    text += Hex[digest[i] & 0xF];
  }
  return text;
}

} // namespace kindrel
