#pragma once

#include "platform/Shell.h"

#include <string>

namespace kindrel {

// The shell on a freedesktop system, read from the environment on each call:
// - Desktop and Documents: XDG_DESKTOP_DIR and XDG_DOCUMENTS_DIR from
//   $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop and ~/Documents;
// - Favorites: $XDG_DATA_HOME/applications: a favourite is a launcher in the
//   applications menu, the one list every desktop lets the user search and
//   pin (GNOME's and KDE's "Favorites" are pinned launchers);
// - CommonPrograms: $XDG_DATA_HOME/applications, where launchers go;
// - Temp: $TMPDIR, else /tmp;
// - WindowsDrive: $WINEPREFIX/drive_c, else ~/.wine/drive_c.
// Favorites and CommonPrograms are created when missing (they always exist on
// Windows, and entries are written straight into them); the others are only
// named.
//
// Shortcuts are freedesktop desktop entries (".lnk" and ".url" become
// ".desktop"), executable so that desktops start them without asking
// whether to trust them. An internet shortcut starts xdg-open on its
// address rather than being a Type=Link entry, which GNOME's desktop icons
// open as text. Pages and files open through xdg-open. Stateless; any
// thread.
class PosixShell : public Shell {
public:
  std::string GetSpecialFolder(SpecialFolder folder) override;
  // Takes the path through PosixFileSystem::NativePath. Refuses the file
  // system root. A missing folder is a failure (3).
  bool DeleteTree(const std::string &path) override;

  std::string ShortcutFile(const std::string &path) override;
  // A launcher in the Games category named after the file. It starts the
  // target in the working folder; its icon is the icon path when that is a
  // picture, else the theme's program icon (a program file carries none
  // here). Hot key and show state have no counterpart and are not kept.
  bool CreateShellLink(const std::string &path, const ShellLink &link) override;
  // A launcher named after the file that runs xdg-open on url.
  bool WriteInternetShortcut(const std::string &path, const std::string &url) override;
  // Starts xdg-open on the address, or on the file's native path. A target
  // beginning with '-' would be read as an option and is refused (87).
  bool OpenDocument(const std::string &target) override;
  // mkdtemp under the temporary folder: mode 0700, a name nobody can guess
  // beforehand.
  std::string CreatePrivateTempFolder() override;
};

} // namespace kindrel
