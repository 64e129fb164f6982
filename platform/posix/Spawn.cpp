#include "Spawn.h"

#include "platform/SystemError.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char **environ;

namespace kindrel {

namespace {

pid_t Start(const std::vector<std::string> &argv) {
  if (argv.empty()) {
    SetLastSystemError(SystemError::InvalidParameter);
    return -1;
  }
  std::vector<char *> args;
  for (const std::string &arg : argv)
    args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);

  // The child gets no input and no terminal output of ours: a browser or a
  // checker writing to them would only confuse the user's terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastSystemError(SystemErrorFromErrno(error));
    return -1;
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool SpawnDetached(const std::vector<std::string> &argv) {
  const pid_t pid = Start(argv);
  if (pid < 0)
    return false;
  // xdg-open may become the browser itself and live on; the waiting thread
  // only keeps it from lingering as a zombie.
  std::thread([pid] { Wait(pid); }).detach();
  return true;
}

int RunProgram(const std::vector<std::string> &argv) {
  const pid_t pid = Start(argv);
  return pid < 0 ? -1 : Wait(pid);
}

} // namespace kindrel
