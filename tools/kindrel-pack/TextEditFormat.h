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
// records).
class TextEditFormat {
public:
  static PackageBody BuildStrings(const ManifestNode &record);
  static void ReadStrings(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildSettings(const ManifestNode &record);
  static void ReadSettings(BodyReader &reader, nlohmann::ordered_json &record);

  // The names of the match and edit kinds ("stContains", "rtInsertAfter"),
  // or an empty string for a value without a name.
  static std::string SearchTypeName(uint64_t value);
  static std::string ReplaseTypeName(uint64_t value);
};

} // namespace kindrel
