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

  std::string Text() const;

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
