#pragma once

#include "engine/PackageBody.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

class BodyReader;
class ManifestNode;

// How one record ID is built from a manifest entry and read back for
// inspection. Both directions use the same JSON field names, so an inspected
// record reads like the manifest entry it came from (plus offsets and sizes).
struct RecordFormat {
  std::string_view id;
  uint32_t number;
  bool info; // V records form the info section, N records the step section
  // nullptr for a kind that only uninstallers hold: pack refuses it.
  PackageBody (*build)(const ManifestNode &record);
  // Fills record (which already holds "id" and "offset") while reading; on a
  // stop what was read so far stays in it.
  void (*read)(BodyReader &reader, nlohmann::ordered_json &record);
};

// The table of every record ID the installer knows, in one place.
class RecordFormats {
public:
  static const std::vector<RecordFormat> &All();
  // nullptr for an ID no action reads.
  static const RecordFormat *Find(std::string_view id);
  // "V1, V2, ..." or "N1, N2, ..." for messages: the kinds a manifest takes.
  static std::string Ids(bool info);
};

} // namespace kindrel
