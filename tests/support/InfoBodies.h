#pragma once

#include "engine/PackageBody.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel::InfoBodies {

// Info record bodies built field by field for tests.

struct Screenshot {
  uint8_t type;
  std::string bytes;
};
// V2: count, then per picture its type, size and bytes.
PackageBody Screenshots(const std::vector<Screenshot> &shots);
// V3: three 1024-byte fields.
PackageBody Author(const std::string &name, const std::string &mail, const std::string &web);
// V4: one 1024-byte field.
PackageBody Uploader(const std::string &name);

struct Model {
  uint32_t id;
  std::string picture;
  std::string data;
};
struct Page {
  int16_t kind;
  std::string text;
  std::vector<Model> models;
};
// V6 in its replace form (block count 1).
PackageBody ReplaceModels(uint32_t defaultModel, const std::vector<Page> &pages);
// V6 in its default form: the one chosen vehicle.
PackageBody DefaultModel(const Model &model);

// A vehicle's data text: its names, archive names (N3) and settings keys (N6).
std::string VehicleData(uint32_t id, const std::string &enName, const std::string &ruName,
                        const std::string &file, const std::string &handling);

} // namespace kindrel::InfoBodies
