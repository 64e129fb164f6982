#pragma once

#include "ChildProcess.h"

#include <map>
#include <string>
#include <vector>

namespace kindrel {

// Runs a real program under strace, which kills it with SIGKILL at the
// at-th call of one system call: a crash or a power cut at an exact point.
class SystemCallKill {
public:
  // Empty when strace can trace here; otherwise why not (a test skips).
  static std::string WhyNot();
  // The program's run; its signal is SIGKILL when the kill came first,
  // else it ended by itself.
  static ChildProcess Run(const std::vector<std::string> &argv,
                          std::map<std::string, std::string> env, const std::string &call,
                          int at);
};

} // namespace kindrel
