#pragma once

#include "platform/Registry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kindrel {

// Values the program needs but does not carry in its packages. Read from
// HKEY_LOCAL_MACHINE\SOFTWARE\Fennwick\Settings; every value but the archive
// key has a default, and no key is ever compiled in.
struct Settings {
  static constexpr const char *Key = "SOFTWARE\\Fennwick\\Settings";

  std::string SiteUrl = "https://www.fennwick.com/";
  std::string ToolbarId = "FennwickToolbar";
  std::string ToolbarPublisher = "Fennwick";
  // A file of certificate authorities trusted for the toolbar's signature
  // besides the system's; none by default.
  std::string ToolbarCaFile;
  // 32 bytes from 64 hexadecimal digits; empty when missing or malformed.
  std::optional<std::array<uint8_t, 32>> ImgArchiveKey;

  static Settings Load(Registry &registry);
};

} // namespace kindrel
