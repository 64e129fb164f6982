/*
 * Builds the paths of each account's folder in the common programs menu and of the uninstaller
 * launchers inside it, and deletes a launcher. An account above 1 gets a numbered folder; account
 * 2 gives "...(2)\".
 */
#include "ProgramsMenu.h"

#include "engine/PackagePath.h"

namespace kindrel {

std::string ProgramsMenu::Folder(int account) const {
  std::string folder =
      shell_.GetSpecialFolder(SpecialFolder::CommonPrograms) + "Fennwick\\GTA San Andreas";
  if (account > 1)
    folder += "(" + std::to_string(account) + ")";
  return folder + "\\";
}

std::string ProgramsMenu::Launcher(int account, const std::string &uninstallerPath) const {
  return Folder(account) + PackagePath::NameWithoutExtension(uninstallerPath) + ".lnk";
}

bool ProgramsMenu::DeleteLauncher(int account, const std::string &uninstallerPath) {
  const std::string file = shell_.ShortcutFile(Launcher(account, uninstallerPath));
  // An absent launcher counts as deleted, so a second removal still reports success.
  return !files_.FileExists(file) || files_.DeleteFile(file);
}

} // namespace kindrel
