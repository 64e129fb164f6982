#pragma once

#include "platform/Registry.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kindrel {

// Everything a registry store holds, for a user to see what the program
// recorded: every key below HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, depth
// first in creation order, with its values.
class RegistryListing {
public:
  // {"store": path, "keys": [{"key": "HKEY_...\\...", "values": [{"name",
  // "type": "string"|"integer", "data"}]}]}; keys without values are listed
  // too.
  static nlohmann::ordered_json Read(Registry &registry, const std::string &storePath);
  // One block per key: its full name, then a line per value,
  // "  name = "text"" or "  name = 5".
  static std::string Text(const nlohmann::ordered_json &listing);
};

} // namespace kindrel
