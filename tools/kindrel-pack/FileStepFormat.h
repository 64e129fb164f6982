#pragma once

#include "engine/PackageBody.h"

#include <nlohmann/json.hpp>

namespace kindrel {

class BodyReader;
class ManifestNode;

// The file steps: copy files into the game folder (N1) and delete files
// from it (N2); and the folders an install created, which uninstallers hold
// to remove them again (N7, read only).
class FileStepFormat {
public:
  static PackageBody BuildCopy(const ManifestNode &record);
  static void ReadCopy(BodyReader &reader, nlohmann::ordered_json &record);
  static PackageBody BuildDelete(const ManifestNode &record);
  static void ReadDelete(BodyReader &reader, nlohmann::ordered_json &record);
  static void ReadRemoveFolder(BodyReader &reader, nlohmann::ordered_json &record);
};

} // namespace kindrel
