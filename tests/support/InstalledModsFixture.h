#pragma once

#include "GameFolderFixture.h"

#include <cstdio>
#include <string>

namespace kindrel {

// A game folder with three mods installed on top of one another, as a
// player installs them:
//   "Mod A" replaces data/a.dat, adds data/only-a.txt, replaces the archive
//           entry oceanic.dff and retunes the OCEANIC and LANDSTAL lines of
//           data/handling.cfg;
//   "Mod B" replaces data/a.dat again, adds data/b.dat and retunes OCEANIC
//           again;
//   "Mod C" replaces oceanic.dff again, adds stretch2.dff, replaces
//           data/b.dat and retunes LANDSTAL again.
// "Mod D", not installed, replaces data/a.dat, adds data/d.txt, replaces
// oceanic.dff and retunes OCEANIC once more.
class InstalledModsFixture : public GameFolderFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes NAME.run for that mod ("a" to "d"); returns its path.
  std::string Installer(const std::string &mod);
  // Runs an installer or uninstaller unattended; its exit code.
  int Run(const std::string &program);
  // The uninstaller an install of that mod wrote.
  std::string UninstallerOf(const std::string &mod) const {
    return GamePath() + "Fennwick/Uninstall mod-" + mod + ".run";
  }

  std::FILE *log = nullptr;
};

} // namespace kindrel
