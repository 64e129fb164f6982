#pragma once

#include "engine/PackageWriter.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kindrel {

// A pack manifest: the JSON description of one package (see MANIFEST.md).
// Turns it into the records of a PackageWriter. Source files are checked now
// and read only when the package is written.
class Manifest {
public:
  // Reads the manifest file; source files are relative to its folder.
  // Returns an empty string, or the fault with its JSON location. On a fault
  // the writer may hold the records built before it.
  static std::string Load(const std::string &manifestPath, PackageWriter &writer);
  static std::string Build(const nlohmann::json &manifest, const std::string &baseFolder,
                           PackageWriter &writer);
};

} // namespace kindrel
