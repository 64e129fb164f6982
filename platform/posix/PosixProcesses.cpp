/*
 * Tells whether a process with a given name is running by scanning the numeric entries under
 * procRoot_. For each one it compares the folded comm, executable base name and argv[0] base name
 * with the folded wanted name. Every read failure yields an empty name, which never equals a
 * non-empty wanted name. It also reports this process's executable path.
 */
#include "PosixProcesses.h"

#include "FoldCase.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string_view>
#include <unistd.h>

namespace kindrel {

namespace {

// A comm this long may have been cut.
constexpr size_t CommLength = 15;

// An empty name and any name holding a non-digit, such as "self", are not process folders.
bool IsProcessEntry(const char *name) {
  if (*name == '\0') {
    return false;
  }
  for (; *name != '\0'; ++name) {
    if (!std::isdigit(static_cast<unsigned char>(*name))) {
      return false;
    }
  }
  return true;
}

// Plain system calls: a process may exit while it is looked at, and every
// error then means "not this process", never an exception.
std::string ReadWhole(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return {};
  }
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A read error discards the partial bytes, so it gives the same empty result as a failed
      // open.
      if (n < 0) {
        bytes.clear();
      }
      break;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string BaseName(const std::string &path) {
  // Splits at both separators, since argv[0] of a Wine program uses '\'.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Comm(const std::string &folder) {
  std::string comm = ReadWhole(folder + "/comm");
  if (!comm.empty() && comm.back() == '\n') {
    comm.pop_back();
  }
  return comm;
}

std::string ExecutableName(const std::string &folder) {
  char target[PATH_MAX];
  // readlink does not add a terminator, so only length bytes are used.
  const ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target);
  if (length <= 0) {
    return {};
  }
  std::string path(target, static_cast<size_t>(length));
  constexpr std::string_view Deleted = " (deleted)";
  // The strict size test keeps a name that is exactly " (deleted)".
  if (path.size() > Deleted.size() && path.ends_with(Deleted)) {
    path.resize(path.size() - Deleted.size());
  }
  return BaseName(path);
}

std::string FirstArgumentName(const std::string &folder) {
  const std::string cmdline = ReadWhole(folder + "/cmdline");
  // Arguments are separated by NUL bytes. Without one, the whole text is taken as argv[0].
  return BaseName(cmdline.substr(0, cmdline.find('\0')));
}

} // namespace

bool PosixProcesses::IsRunning(const std::string &exeName) {
  // Unreadable processes yield empty names, which an empty wanted name would match.
  if (exeName.empty()) {
    return false;
  }
  const std::string wanted = FoldCase(exeName);
  DIR *proc = ::opendir(procRoot_.c_str());
  if (proc == nullptr) {
    return false;
  }
  bool found = false;
  while (!found) {
    const dirent *entry = ::readdir(proc);
    if (entry == nullptr) {
      break;
    }
    if (!IsProcessEntry(entry->d_name)) {
      continue;
    }
    const std::string folder = procRoot_ + "/" + entry->d_name;
    // Stops at the first source that matches. For "gta_sa.exe", 10 bytes, comm is checked too.
    found = (exeName.size() < CommLength && FoldCase(Comm(folder)) == wanted) ||
            FoldCase(ExecutableName(folder)) == wanted ||
            FoldCase(FirstArgumentName(folder)) == wanted;
  }
  ::closedir(proc);
  return found;
}

std::string PosixProcesses::CurrentExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0)
    return {};
  path.resize(size_t(n));
  return path;
}

} // namespace kindrel
