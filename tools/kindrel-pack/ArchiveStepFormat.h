#pragma once

#include "engine/PackageBody.h"

#include <nlohmann/json.hpp>

namespace kindrel {

class BodyReader;
class ManifestNode;

// The archive steps: put entries into a game archive (N3, each item followed
// by its data) and remove entries from one (N4, items only); and the record
// only uninstallers hold that puts an archive back as it was before one item
// changed it (N9), which is read for inspection and never built.
class ArchiveStepFormat {
public:
  static PackageBody BuildInstall(const ManifestNode &record);
  static void ReadInstall(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildDelete(const ManifestNode &record);
  static void ReadDelete(BodyReader &reader, nlohmann::ordered_json &record);
  static void ReadRestore(BodyReader &reader, nlohmann::ordered_json &record);
};

} // namespace kindrel
