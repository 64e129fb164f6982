#pragma once

#include "platform/FileSystem.h"
#include "platform/Shell.h"

#include <string>

namespace kindrel {

// The applications menu's folder of each game folder's account, and the
// launchers of the uninstallers in it. Whoever ends a removal, with or
// without a window, takes the removed uninstaller's launcher away.
class ProgramsMenu {
public:
  ProgramsMenu(Shell &shell, FileSystem &files) : shell_(shell), files_(files) {}

  // "Fennwick\GTA San Andreas\" in the menu; "GTA San Andreas(N)\" for the
  // account N > 1.
  std::string Folder(int account) const;
  // The launcher of the uninstaller at uninstallerPath, named after its
  // file, in the account's folder (as the shell port names a shell link).
  std::string Launcher(int account, const std::string &uninstallerPath) const;
  // False when a launcher was there and stays.
  bool DeleteLauncher(int account, const std::string &uninstallerPath);

private:
  Shell &shell_;
  FileSystem &files_;
};

} // namespace kindrel
