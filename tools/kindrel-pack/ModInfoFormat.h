#pragma once

#include "engine/PackageBody.h"

#include <nlohmann/json.hpp>

namespace kindrel {

class BodyReader;
class ManifestNode;

// The descriptive info records: mod description (V1), screenshots (V2),
// author header (V3) and uploader (V4).
class ModInfoFormat {
public:
  static PackageBody BuildDescription(const ManifestNode &record);
  static void ReadDescription(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildScreenshots(const ManifestNode &record);
  static void ReadScreenshots(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildAuthor(const ManifestNode &record);
  static void ReadAuthor(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildUploader(const ManifestNode &record);
  static void ReadUploader(BodyReader &reader, nlohmann::ordered_json &record);
};

} // namespace kindrel
