/*
 * Reads the program's settings from fixed names under Key in the local machine registry. Missing
 * or empty strings leave the defaults in place. ImgArchiveKey is parsed from hex text into 32
 * bytes.
 */
#include "Settings.h"

namespace kindrel {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::optional<std::array<uint8_t, 32>> ParseKey(const std::string &hex) {
  std::array<uint8_t, 32> key{};
  // Exactly 64 hex digits are required, two per byte.
  if (hex.size() != key.size() * 2)
    return std::nullopt;
  for (size_t i = 0; i < key.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    // The first digit of each pair is the byte's high half: "1f" gives 0x1F.
    key[i] = uint8_t(high << 4 | low);
  }
  return key;
}

} // namespace

Settings Settings::Load(Registry &registry) {
  Settings settings;
  auto read = [&](const char *name, std::string &value) {
    if (auto stored = registry.ReadString(RootKey::LocalMachine, Key, name);
        stored && !stored->empty())
      value = *stored;
  };
  read("SiteUrl", settings.SiteUrl);
  read("ToolbarId", settings.ToolbarId);
  read("ToolbarPublisher", settings.ToolbarPublisher);
  read("ToolbarCaFile", settings.ToolbarCaFile);
  // Unlike the strings above, a stored value that is empty or malformed sets ImgArchiveKey to no
  // key; only a missing value leaves the default.
  if (auto key = registry.ReadString(RootKey::LocalMachine, Key, "ImgArchiveKey"))
    settings.ImgArchiveKey = ParseKey(*key);
  return settings;
}

} // namespace kindrel
