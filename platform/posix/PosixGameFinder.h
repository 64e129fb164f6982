#pragma once

#include "platform/GameFinder.h"

#include <chrono>
#include <string>
#include <vector>

namespace kindrel {

// Finds the game in the places players on Linux keep it:
// - Wine prefixes: ~/.wine, $WINEPREFIX, Bottles' bottles (also its
//   Flatpak's), PlayOnLinux's prefixes; each one's drive_c;
// - Steam libraries: every folder that ~/.steam/steam and the data home's
//   Steam list in steamapps/libraryfolders.vdf, and those two themselves;
//   each one's steamapps/common;
// - ~/Games, where Lutris and Heroic install.
// Folders are walked to a bounded depth, symbolic links followed but every
// folder seen once (so a loop ends), a Wine prefix's windows and dosdevices
// folders passed over (system files, and a link to the root folder), and a
// folder holding the game not entered. The program is recognised without
// regard to letter case and confirmed through PosixFileSystem::FileExists,
// as the install looks it up.
class PosixGameFinder : public GameFinder {
public:
  struct Places {
    std::string Home;       // without a trailing separator
    std::string DataHome;   // $XDG_DATA_HOME or ~/.local/share
    std::string WinePrefix; // $WINEPREFIX; empty when unset
  };
  struct Limits {
    // Levels below drive_c, below steamapps/common and below ~/Games.
    int WineDepth = 6;
    int SteamDepth = 2;
    int GamesDepth = 8;
    std::chrono::milliseconds Time{700};
  };

  PosixGameFinder(Places places, Limits limits);

  // The places of the user this process runs as.
  static Places FromEnvironment();

  Result Find(const std::string &program, const std::vector<std::string> &others) override;

private:
  struct Root {
    std::string path;
    int depth;
  };
  std::vector<Root> Roots() const;

  Places places_;
  Limits limits_;
};

} // namespace kindrel
