#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kindrel {

// Permission bits do not hold root back, so checks that need them run in a
// child process that gives up root for the "nobody" account (65534) first.
// Returns the child's exit status (0..255), or -1 when it could not run.
// Without root the body runs as is, in a child all the same.
inline int RunUnprivileged(const std::function<int()> &body) {
  const pid_t child = ::fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(254);
    }
    ::_exit(body() & 0xFF);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

} // namespace kindrel
