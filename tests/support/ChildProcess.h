#pragma once

#include <map>
#include <string>
#include <vector>

namespace kindrel {

// Runs a program, without a shell, and collects what it printed.
struct ChildProcess {
  int exitCode = -1; // -1 when it did not exit normally
  int signal = 0;    // the signal that ended it, if one did
  std::string out;
  std::string err;

  // Runs the program to its end. argv[0] is the program's path. extraEnv is
  // added to this process's environment, less its display: the program
  // sees none unless extraEnv gives one. Throws std::runtime_error when the
  // program cannot start.
  static ChildProcess Run(const std::vector<std::string> &argv,
                          const std::map<std::string, std::string> &extraEnv = {});
  // Starts the program and returns at once; Wait must follow.
  static ChildProcess Start(const std::vector<std::string> &argv,
                            const std::map<std::string, std::string> &extraEnv = {});
  // Waits until the program stops itself (SIGSTOP) or ends; true if stopped.
  bool WaitStopped();
  void Continue();
  void Kill();
  // Waits for the end and fills in the exit code, the signal and the output.
  void Wait();
  // Wait, for at most this long; false, with the program left running, when
  // it has not ended by then.
  bool WaitFor(int milliseconds);

  int pid = -1;
  int outFd = -1;
  int errFd = -1;
};

} // namespace kindrel
