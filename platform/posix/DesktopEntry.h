#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kindrel {

// A freedesktop desktop entry that starts a program: what menus and
// desktops show as a launcher. Texts are UTF-8 and are escaped the way
// launchers read them back, so any path or address survives the trip into
// Exec and back out as one argument.
class DesktopEntry {
public:
  std::string Name;
  // The program and its arguments.
  std::vector<std::string> Exec;
  // A program path: a menu hides the entry when it is gone.
  std::string TryExec;
  std::string Path;
  std::string Icon;
  std::string Categories;

  // The entry, valid UTF-8 whatever bytes the names hold: a name shows a
  // replacement character for a stray byte, and a command GLib could not
  // read as it is runs through a small shell wrapper (see Command).
  std::string Text() const;

  // The Exec arguments for exec run in folder (empty: where the launcher
  // is started): exec itself when GLib reads it as written; otherwise
  // /bin/sh with a script that decodes printf escapes of the folder and
  // of each argument, changes to the folder and runs the program.
  static std::vector<std::string> Command(const std::vector<std::string> &exec,
                                          const std::string &folder);

  // A value of type string: backslash escapes for '\', newline, tab, CR
  // and a leading blank.
  static std::string EscapeValue(const std::string &value);
  // One argument of an Exec value, before EscapeValue: quoted when it holds
  // a reserved character, every '%' doubled.
  static std::string ExecArgument(const std::string &argument);
  // Puts text at path in one step (a new file renamed over the old one), so
  // a read-only or half-written entry is never left behind.
  static bool WriteReplacing(const std::string &path, const std::string &text, mode_t mode);
};

} // namespace kindrel
