/*
 * Starts programs with posix_spawn, sending their standard output and error to unlinked temporary
 * files and their input from /dev/null, then gathers the exit code, signal and output. Start
 * builds the environment and spawns; Wait reaps the child, reads both files from the start and
 * closes them; Run is Start followed by Wait. The pid field carries state between calls: positive
 * while a child is still to be reaped, negated once WaitStopped or WaitFor has reaped it and
 * recorded its status, so Wait then only collects the output.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kindrel {

namespace {

// Rewinds first because the child's fd 1 or 2 shares this descriptor's offset, which its writes
// left at the end; stops at end of file or on a read error.
std::string ReadAll(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  return text;
}

// mkstemp fills in the XXXXXX and opens the file; unlinking the name at once means the file lasts
// only while descriptors to it are open, so nothing stays in /tmp.
int TempFile() {
  char name[] = "/tmp/kindrel-child-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0)
    throw std::runtime_error("mkstemp failed");
  ::unlink(name);
  return fd;
}

} // namespace

ChildProcess ChildProcess::Run(const std::vector<std::string> &argv,
                               const std::map<std::string, std::string> &extraEnv) {
  ChildProcess child = Start(argv, extraEnv);
  child.Wait();
  return child;
}

ChildProcess ChildProcess::Start(const std::vector<std::string> &argv,
                                 const std::map<std::string, std::string> &extraEnv) {
  std::vector<std::string> env;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    // An entry without '=' has find return npos, so the whole entry becomes the name.
    const std::string name = entry.substr(0, entry.find('='));
    // The programs run as from a terminal without a screen: a window
    // would wait for a player who never comes.
    const bool display =
        name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM";
    // A name given in extraEnv is dropped here and appended below with the new value, so it
    // overrides instead of appearing twice; a display variable set in extraEnv still reaches the
    // program.
    if (!extraEnv.count(name) && !display)
      env.push_back(entry);
  }
  for (const auto &[name, value] : extraEnv)
    env.push_back(name + "=" + value);

  // posix_spawn takes char *, hence const_cast; the strings stay alive in argv and env until the
  // spawn has copied them.
  std::vector<char *> args;
  for (const std::string &a : argv)
    args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char *> envp;
  for (const std::string &e : env)
    envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);

  const int out = TempFile();
  const int err = TempFile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // argv.at(0) throws std::out_of_range on an empty argv; posix_spawn, unlike posix_spawnp, does
  // not search PATH, so argv[0] must be a path.
  const int spawned =
      posix_spawn(&pid, argv.at(0).c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno; both temporary descriptors are
  // closed so none leak.
  if (spawned != 0) {
    ::close(out);
    ::close(err);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  ChildProcess child;
  child.pid = pid;
  child.outFd = out;
  child.errFd = err;
  return child;
}

bool ChildProcess::WaitStopped() {
  int status = 0;
  // WUNTRACED makes waitpid also return when the child stops; if waitpid fails, nothing is
  // recorded.
  if (::waitpid(pid, &status, WUNTRACED) != pid)
    return false;
  if (WIFSTOPPED(status))
    return true;
  // It ended instead: keep what Wait would have found.
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // Negated so a later Wait does not wait again on a child already reaped.
  pid = -pid;
  return false;
}

void ChildProcess::Continue() {
  ::kill(pid, SIGCONT);
}

void ChildProcess::Kill() {
  ::kill(pid, SIGKILL);
}

void ChildProcess::Wait() {
  if (pid > 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  pid = -1;
  out = ReadAll(outFd);
  err = ReadAll(errFd);
  ::close(outFd);
  ::close(errFd);
  outFd = errFd = -1;
}

// Polls every 20 ms without blocking, and always checks once more after the limit: with 50 it
// checks at 0, 20, 40 and 60 ms, then gives up; with 0 it checks once.
bool ChildProcess::WaitFor(int milliseconds) {
  // Already reaped, so Wait only gathers the output.
  if (pid <= 0) {
    Wait();
    return true;
  }
  for (int waited = 0;; waited += 20) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      pid = -pid;
      Wait();
      return true;
    }
    if (waited >= milliseconds)
      return false;
    ::usleep(20 * 1000);
  }
}

} // namespace kindrel
