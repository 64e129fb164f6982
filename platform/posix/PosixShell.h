#pragma once

#include "platform/Shell.h"

#include <string>

namespace kindrel {

// The shell on a freedesktop system, read from the environment on each call:
// - Desktop and Documents: XDG_DESKTOP_DIR and XDG_DOCUMENTS_DIR from
//   $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop and ~/Documents;
// - Favorites: $XDG_DATA_HOME/kindrel/favorites, the program's own place for
//   favourites entries;
// - CommonPrograms: $XDG_DATA_HOME/applications, where launchers go;
// - Temp: $TMPDIR, else /tmp;
// - WindowsDrive: $WINEPREFIX/drive_c, else ~/.wine/drive_c.
// Favorites and CommonPrograms are created when missing (they always exist on
// Windows, and entries are written straight into them); the others are only
// named. Stateless; any thread.
class PosixShell : public Shell {
public:
  std::string GetSpecialFolder(SpecialFolder folder) override;
  // Takes the path through PosixFileSystem::NativePath. Refuses the file
  // system root. A missing folder is a failure (3).
  bool DeleteTree(const std::string &path) override;
};

} // namespace kindrel
