#pragma once

#include "platform/Processes.h"

#include <string>

namespace kindrel {

// Looks through /proc. A process matches when, without regard to letter
// case, the name equals any of:
// - its comm, but only for names shorter than 15 bytes: the kernel cuts comm
//   to 15, so a comm of 15 bytes may be the start of any longer name;
// - the base name of its executable (/proc/<pid>/exe, " (deleted)" dropped);
// - the base name of its argv[0] after the last '/' or '\', which is where a
//   Windows program under Wine shows its name ("C:\Games\gta_sa.exe").
// Processes of other users whose details are hidden are matched as far as
// they can be read. Stateless; any thread.
class PosixProcesses : public Processes {
public:
  bool IsRunning(const std::string &exeName) override;
  // From /proc/self/exe.
  std::string CurrentExecutablePath() override;
};

} // namespace kindrel
