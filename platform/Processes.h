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
};

} // namespace kindrel
