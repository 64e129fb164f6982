#pragma once

#include "engine/PackageBody.h"

#include <nlohmann/json.hpp>

namespace kindrel {

class BodyReader;
class ManifestNode;

// The vehicle-model choice record (V6), in its replace form (pages of
// candidate models, as packages carry it) or its default form (the one
// chosen model, as uninstallers carry it).
class ModelChoiceFormat {
public:
  static PackageBody Build(const ManifestNode &record);
  static void Read(BodyReader &reader, nlohmann::ordered_json &record);
};

} // namespace kindrel
