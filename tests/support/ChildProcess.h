#pragma once

#include <map>
#include <string>
#include <vector>

namespace kindrel {

// Runs a program to its end, without a shell, and collects what it printed.
struct ChildProcess {
  int exitCode = -1; // -1 when it did not exit normally
  std::string out;
  std::string err;

  // argv[0] is the program's path. extraEnv is added to this process's
  // environment. Throws std::runtime_error when the program cannot start.
  static ChildProcess Run(const std::vector<std::string> &argv,
                          const std::map<std::string, std::string> &extraEnv = {});
};

} // namespace kindrel
