#pragma once

#include "engine/PackageBody.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kindrel {

class BodyReader;
class ManifestNode;

// The text edit steps: string replacement in text files (N5, 3081-byte
// records) and settings lines of the game's data files (N6, 3073-byte
// records); and the lines an uninstaller puts back (N8), which only
// uninstallers hold.
class TextEditFormat {
public:
  static PackageBody BuildStrings(const ManifestNode &record);
  static void ReadStrings(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildSettings(const ManifestNode &record);
  static void ReadSettings(BodyReader &reader, nlohmann::ordered_json &record);
  // Lines are shown as UTF-8 text with their line ends, UTF-16 decoded.
  static void ReadRestoreLines(BodyReader &reader, nlohmann::ordered_json &record);

  // The names of the match and edit kinds ("stContains", "rtInsertAfter"),
  // or an empty string for a value without a name.
  static std::string SearchTypeName(uint64_t value);
  static std::string ReplaseTypeName(uint64_t value);
};

} // namespace kindrel
