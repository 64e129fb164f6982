#pragma once

#include <string>

namespace kindrel {

// The processes port.
class Processes {
public:
  virtual ~Processes() = default;

  // True when a running process's executable file name equals exeName,
  // compared without regard to letter case ("gta_sa.exe").
  virtual bool IsRunning(const std::string &exeName) = 0;
  // The full path of this program's own file: the installer or uninstaller
  // that is running.
  virtual std::string CurrentExecutablePath() = 0;
};

} // namespace kindrel
