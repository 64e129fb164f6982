#include "PathHash.h"

#include "Md5.h"

#include "engine/TextCodec.h"

namespace kindrel {

std::string PathHash(const std::string &folder) {
  const std::vector<uint8_t> bytes = TextCodec::Encode(folder, TextEncoding::Utf16LE);
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string text;
  for (const uint8_t byte : Md5(bytes.data(), bytes.size())) {
    text += Hex[byte >> 4];
    text += Hex[byte & 0xF];
  }
  return text;
}

} // namespace kindrel
