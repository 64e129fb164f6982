#pragma once

#include "run/InstalledMods.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kindrel {

// The mods installed in a game folder, for a user to see who changed what:
// oldest first, each with its uninstaller and its changes, and for each
// change the later mod that changed it again, if one did.
class InstalledListing {
public:
  // {"game_dir", "mods": [{"title", "uninstaller", "readable", "removing",
  // "changes": [{"kind": "file"|"entry"|"lines", "name", "covered_by":
  // title or null}]}]}; uninstaller is relative to the game folder.
  static nlohmann::ordered_json Read(const InstalledMods &mods, const std::string &gameDir);
  // A block per mod: its title, its uninstaller, how many changes of each
  // kind, and a line per change a later mod covers.
  static std::string Text(const nlohmann::ordered_json &listing);
};

} // namespace kindrel
