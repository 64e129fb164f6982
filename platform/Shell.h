#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

enum class SpecialFolder {
  Desktop,
  Favorites,
  CommonPrograms, // the common Start-menu programs folder
  Documents,
  Temp,
  WindowsDrive, // the drive a Windows game is usually installed on
};

// A shortcut to a program, as a Start menu keeps it.
struct ShellLink {
  std::string Target;
  std::string WorkingFolder;
  // Each one reaches the program as it is: never split, never interpreted.
  std::vector<std::string> Arguments;
  std::string IconPath;
  int IconIndex = 0;
  uint16_t HotKey = 0;
  int ShowCommand = 1; // a normal window
};

// The shell port. Folders are returned with a trailing separator. Paths are
// composed as for the file system port. Shortcut paths carry the Windows
// extension (".lnk", ".url"); ShortcutFile names the file really written.
//
// The calls after DeleteTree are for a shell that has a desktop: a shell
// without one keeps these defaults, which fail with 50 (not supported).
class Shell {
public:
  virtual ~Shell() = default;

  virtual std::string GetSpecialFolder(SpecialFolder folder) = 0;
  // Deletes a folder with everything in it, without asking; true on success.
  virtual bool DeleteTree(const std::string &path) = 0;

  // The file a shortcut composed as path is kept in on this system.
  virtual std::string ShortcutFile(const std::string &path) { return path; }
  // Writes a program shortcut, creating its missing folders; an existing
  // file there is replaced.
  virtual bool CreateShellLink(const std::string &path, const ShellLink &link);
  // Writes a shortcut that opens url, replacing any file there, a read-only
  // one included. A missing folder is a failure.
  virtual bool WriteInternetShortcut(const std::string &path, const std::string &url);
  // The "open" verb: a page in the user's browser, a file with the program
  // the desktop gives it. True once it is started; nothing waits for it.
  virtual bool OpenDocument(const std::string &target);
  // A new folder in the temporary folder that only this user can write to;
  // empty on failure.
  virtual std::string CreatePrivateTempFolder();
};

} // namespace kindrel
