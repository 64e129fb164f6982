#pragma once

#include "platform/Processes.h"

#include <string>
#include <utility>

namespace kindrel {

// Looks through /proc. A process matches when, without regard to letter
// case, the name equals any of:
// - its comm, but only for names shorter than 15 bytes: the kernel cuts comm
//   to 15, so a comm of 15 bytes may be the start of any longer name;
// - the base name of its executable (/proc/<pid>/exe, " (deleted)" dropped);
// - the base name of its argv[0] after the last '/' or '\', which is where a
//   Windows program under Wine shows its name ("C:\Games\gta_sa.exe").
// Processes of other users whose details are hidden are matched as far as
// they can be read; an entry that cannot be read (the process exited
// meanwhile) is not a match. Stateless; any thread.
class PosixProcesses : public Processes {
public:
  // procRoot: where the process folders are; tests give a folder of their own.
  explicit PosixProcesses(std::string procRoot = "/proc") : procRoot_(std::move(procRoot)) {}

  bool IsRunning(const std::string &exeName) override;
  // From /proc/self/exe.
  std::string CurrentExecutablePath() override;

private:
  std::string procRoot_;
};

} // namespace kindrel
