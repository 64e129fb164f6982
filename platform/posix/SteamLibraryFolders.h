#pragma once

#include <string>
#include <vector>

namespace kindrel {

// Reads Steam's steamapps/libraryfolders.vdf: the folders of its game
// libraries, in file order, without trailing separators.
class SteamLibraryFolders {
public:
  // Both layouts are read: the current one ("path" inside a numbered block)
  // and the older one (a number naming the folder directly). Damaged text
  // gives the folders read before the damage.
  static std::vector<std::string> Parse(const std::string &text);
};

} // namespace kindrel
