/*
 * Checks that strace can trace on this machine, then runs a program under it so that one chosen
 * system call kills the program with SIGKILL. A test calls WhyNot first and skips when the answer
 * is not empty. Run then builds the strace command line around the program's own argv.
 */
#include "SystemCallKill.h"

#include <filesystem>

namespace kindrel {

namespace {
const char *const Strace = "/usr/bin/strace";
}

std::string SystemCallKill::WhyNot() {
  if (!std::filesystem::exists(Strace))
    return "strace is not installed";
  // A machine may forbid tracing.
  if (ChildProcess::Run({Strace, "-qq", "-o", "/dev/null", "/bin/true"}).exitCode != 0)
    return "strace cannot trace here";
  return {};
}

ChildProcess SystemCallKill::Run(const std::vector<std::string> &argv,
                                 std::map<std::string, std::string> env, const std::string &call,
                                 int at) {
  // -e trace=call limits tracing to that one call, and the inject filter sends SIGKILL on its
  // at-th invocation. For example, call "rename" with at 2 lets the first rename through and kills
  // the program at the second; -f extends tracing to forked children.
  std::vector<std::string> traced = {Strace,
                                     "-f",
                                     "-qq",
                                     "-o",
                                     "/dev/null",
                                     "-e",
                                     "trace=" + call,
                                     "-e",
                                     "inject=" + call + ":signal=KILL:when=" + std::to_string(at)};
  traced.insert(traced.end(), argv.begin(), argv.end());
  // The leak check at exit traces the process, which strace already does.
  env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
  return ChildProcess::Run(traced, env);
}

} // namespace kindrel
