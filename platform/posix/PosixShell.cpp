#include "PosixShell.h"

#include "PosixFileSystem.h"
#include "XdgFolders.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kindrel {

namespace {

std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  return path;
}

std::string FromEnvironment(const char *name, const std::string &fallback) {
  const char *value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? std::string(value) : fallback;
}

// Reads one entry of user-dirs.dirs: lines of the form
// XDG_DESKTOP_DIR="$HOME/Desktop", where the value is either absolute or
// starts with $HOME, and a backslash escapes the next character.
std::string UserDir(const std::string &key, const std::string &fallback) {
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
      continue;
    }
    if (line.compare(start, key.size() + 1, key + "=") != 0) {
      continue;
    }
    std::string value = line.substr(start + key.size() + 1);
    const size_t open = value.find('"');
    const size_t close = value.rfind('"');
    if (open == std::string::npos || close == open) {
      continue;
    }
    value = value.substr(open + 1, close - open - 1);
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) {
        ++i;
      }
      unescaped += value[i];
    }
    if (unescaped.rfind("$HOME", 0) == 0 && (unescaped.size() == 5 || unescaped[5] == '/')) {
      unescaped = HomeFolder() + unescaped.substr(5);
    } else if (unescaped.empty() || unescaped[0] != '/') {
      continue;
    }
    found = unescaped; // the last assignment wins, as in the shell
  }
  return found.empty() ? fallback : found;
}

std::string Created(const std::string &folder) {
  std::error_code ignored; // a folder that cannot be made fails where it is used
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

} // namespace

std::string PosixShell::GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
  case SpecialFolder::Desktop:
    return WithTrailingSlash(UserDir("XDG_DESKTOP_DIR", HomeFolder() + "/Desktop"));
  case SpecialFolder::Documents:
    return WithTrailingSlash(UserDir("XDG_DOCUMENTS_DIR", HomeFolder() + "/Documents"));
  case SpecialFolder::Favorites:
    return WithTrailingSlash(Created(DataHome() + "/kindrel/favorites"));
  case SpecialFolder::CommonPrograms:
    return WithTrailingSlash(Created(DataHome() + "/applications"));
  case SpecialFolder::Temp:
    return WithTrailingSlash(FromEnvironment("TMPDIR", "/tmp"));
  case SpecialFolder::WindowsDrive:
    return WithTrailingSlash(FromEnvironment("WINEPREFIX", HomeFolder() + "/.wine") + "/drive_c");
  }
  return {};
}

bool PosixShell::DeleteTree(const std::string &path) {
  std::string native = PosixFileSystem::NativePath(path);
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  if (native.empty() || native == "/") {
    SetLastSystemError(SystemError::InvalidParameter);
    return false;
  }
  std::error_code error;
  const auto status = std::filesystem::symlink_status(native, error);
  if (!std::filesystem::exists(status)) {
    const bool missing = !error || error.value() == ENOENT || error.value() == ENOTDIR;
    SetLastSystemError(missing ? SystemError::PathNotFound : SystemErrorFromErrno(error.value()));
    return false;
  }
  std::filesystem::remove_all(native, error);
  if (error) {
    SetLastSystemError(SystemErrorFromErrno(error.value()));
    return false;
  }
  return true;
}

} // namespace kindrel
