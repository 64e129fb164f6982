#pragma once

#include "engine/InstallerDigest.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ostream>
#include <string>

namespace kindrel {

class BodyReader;

// The installer's digest record (V9) as the inspector shows it, and whether
// the file still matches it.
class DigestFormat {
public:
  static void Read(BodyReader &reader, nlohmann::ordered_json &record);
  // An uninstaller's seal of the undo records before it (N10).
  static void ReadSeal(BodyReader &reader, nlohmann::ordered_json &record);
  // Adds "digest" to a report of file: {"value", "value_offset", "holds"}
  // from its V9 record, or null when it has none; an installer without one
  // gets a warning. An uninstaller whose run never ended holds zeros there:
  // "holds" is then null.
  static void Judge(std::FILE *file, nlohmann::ordered_json &report);
  // Says on out, in one line naming the file, whether its digest holds;
  // false when it does not, when the file carries none or holds no package.
  static bool Verify(const std::string &path, std::ostream &out);
};

} // namespace kindrel
