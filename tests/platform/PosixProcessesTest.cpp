#include "platform/posix/PosixProcesses.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kindrel {
namespace {

std::string OwnExecutableName() {
  char target[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
  if (length <= 0) {
    return {};
  }
  const std::string path(target, static_cast<size_t>(length));
  return path.substr(path.rfind('/') + 1);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// A child process that stays until the object goes away. Construction
// returns once the child shows its final name, so no test waits on a clock.
class Probe {
public:
  // A forked copy of this program that renames itself (comm only).
  static Probe Renamed(const char *comm) {
    int ready[2];
    int hold[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
      return Probe(-1, -1);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]); // or the read below would never see the end
      ::prctl(PR_SET_NAME, comm, 0, 0, 0);
      char byte = 1;
      (void)!::write(ready[1], &byte, 1);
      (void)!::read(hold[0], &byte, 1); // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return Probe(pid, hold[1]);
  }

  // cat reading from a pipe, started with the given argv[0]. Returns once
  // cat has echoed a byte: the end of exec alone comes before the kernel
  // has set up the new program's arguments, so a scan could still miss them.
  static Probe Exec(const char *argv0) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
      return Probe(-1, -1);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      // dup2 clears close-on-exec on the copies cat keeps.
      ::dup2(input[0], STDIN_FILENO);
      ::dup2(output[1], STDOUT_FILENO);
      char *const argv[] = {const_cast<char *>(argv0), nullptr};
      ::execv("/bin/cat", argv);
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    char byte = 1;
    const bool echoed = ::write(input[1], &byte, 1) == 1 && ::read(output[0], &byte, 1) == 1;
    ::close(output[0]);
    if (!echoed) {
      ::close(input[1]);
      ::waitpid(pid, nullptr, 0);
      return Probe(-1, -1);
    }
    return Probe(pid, input[1]);
  }

  Probe(Probe &&other) noexcept : pid_(other.pid_), hold_(other.hold_) { other.pid_ = -1; }
  ~Probe() { Stop(); }

  bool Started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ > 0) {
      ::close(hold_);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

private:
  Probe(pid_t pid, int hold) : pid_(pid), hold_(hold) {}
  pid_t pid_;
  int hold_;
};

TEST(PosixProcessesTest, FindsThisTestByItsOwnExecutableNameInAnyCase) {
  const std::string name = OwnExecutableName();
  ASSERT_FALSE(name.empty());
  PosixProcesses processes;
  EXPECT_TRUE(processes.IsRunning(name));
  EXPECT_TRUE(processes.IsRunning(Upper(name)));
  EXPECT_FALSE(processes.IsRunning(name + ".exe"));
  EXPECT_FALSE(processes.IsRunning("kindrel_no_such_program_7f3a.exe"));
  EXPECT_FALSE(processes.IsRunning(""));
}

TEST(PosixProcessesTest, MatchesTheShortProcessName) {
  PosixProcesses processes;
  Probe probe = Probe::Renamed("kdl_probe.exe");
  ASSERT_TRUE(probe.Started());
  EXPECT_TRUE(processes.IsRunning("KDL_Probe.EXE"));
  probe.Stop();
  EXPECT_FALSE(processes.IsRunning("kdl_probe.exe"));
}

TEST(PosixProcessesTest, ACutShortNameDoesNotMatchLongerNames) {
  PosixProcesses processes;
  // The kernel keeps 15 bytes of a name; that prefix is no evidence.
  Probe probe = Probe::Renamed("kdl_long_probe_name.exe");
  ASSERT_TRUE(probe.Started());
  EXPECT_FALSE(processes.IsRunning("kdl_long_probe_name.exe"));
  EXPECT_FALSE(processes.IsRunning("kdl_long_probe_"));
}

TEST(PosixProcessesTest, MatchesAWindowsPathInTheFirstArgument) {
  PosixProcesses processes;
  Probe probe = Probe::Exec("C:\\Games\\GTA San Andreas\\Kdl_Wine_Probe.exe");
  ASSERT_TRUE(probe.Started());
  EXPECT_TRUE(processes.IsRunning("kdl_wine_probe.exe"));
  EXPECT_FALSE(processes.IsRunning("GTA San Andreas\\Kdl_Wine_Probe.exe"));
  probe.Stop();
  EXPECT_FALSE(processes.IsRunning("kdl_wine_probe.exe"));
}

TEST(PosixProcessesTest, EntriesThatCannotBeReadAreNotMatches) {
  // What a process caught exiting looks like: its files fail to read.
  TempDir proc;
  proc.MakeFolder("101/comm");
  proc.MakeFolder("101/cmdline");
  proc.WriteFile("102/comm", "gta_sa.exe\n");
  PosixProcesses processes(proc.PathOf(""));
  EXPECT_FALSE(processes.IsRunning("other.exe"));
  EXPECT_TRUE(processes.IsRunning("gta_sa.exe")) << "the scan goes on past the broken entry";
}

} // namespace
} // namespace kindrel
