#pragma once

#include "engine/PackageBody.h"
#include "plan/InstallPlan.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kindrel {

// Packs a manifest into a temporary installer and plans its install into a
// game folder, so that a mod author sees what would fail or be passed over
// before shipping: errors are what would stop the install (and roll it
// back), warnings what it would quietly pass over.
class ModCheck {
public:
  struct Result {
    InstallPlan plan;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The installer's digest as inspect reports it: {"value", "value_offset",
    // "holds"}, or null when it carries none.
    nlohmann::ordered_json digest;
  };

  // False, with the reason in error, when the manifest cannot be packed or
  // the installer cannot be written.
  static bool Run(const std::string &manifestPath, const PackageBody &image,
                  const std::string &gameDir, Result &result, std::string &error);

  // The same for an installer as it is, without packing.
  static bool RunInstaller(const std::string &installerPath, const std::string &gameDir,
                           Result &result, std::string &error);

  static std::string Text(const Result &result);
  static std::string Json(const Result &result);
};

} // namespace kindrel
