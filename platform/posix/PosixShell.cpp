/*
 * Resolves the special folders from the XDG settings and the environment, and turns shortcut
 * requests into desktop entry files written through DesktopEntry::WriteReplacing. Paths from
 * callers pass through PosixFileSystem::NativePath before any file is touched; addresses given to
 * xdg-open do not. Programs are started through SpawnDetached as argument vectors. Failures set
 * the thread's last system error and return false or an empty string.
 */
#include "PosixShell.h"

#include "DesktopEntry.h"
#include "PosixFileSystem.h"
#include "Spawn.h"
#include "XdgFolders.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kindrel {

namespace {

// An empty path becomes "/", and a path already ending in '/' is returned as is, so "/tmp/" stays
// "/tmp/".
std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  return path;
}

// An unset variable and an empty one both give the fallback, so TMPDIR="" still yields "/tmp".
std::string FromEnvironment(const char *name, const std::string &fallback) {
  const char *value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? std::string(value) : fallback;
}

// Reads one entry of user-dirs.dirs: lines of the form
// XDG_DESKTOP_DIR="$HOME/Desktop", where the value is either absolute or
// starts with $HOME, and a backslash escapes the next character.
std::string UserDir(const std::string &key, const std::string &fallback) {
  // A missing or unreadable file leaves the stream failed, so the loop never runs and the fallback
  // is returned.
  std::ifstream in(ConfigHome() + "/user-dirs.dirs");
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') {
      continue;
    }
    // The key and '=' must be adjacent: "XDG_DESKTOP_DIR =" does not match.
    if (line.compare(start, key.size() + 1, key + "=") != 0) {
      continue;
    }
    std::string value = line.substr(start + key.size() + 1);
    // The value runs from the first quote to the last one; a line with fewer than two quotes is
    // skipped.
    const size_t open = value.find('"');
    const size_t close = value.rfind('"');
    if (open == std::string::npos || close == open) {
      continue;
    }
    value = value.substr(open + 1, close - open - 1);
    std::string unescaped;
    // A backslash is dropped and the character after it kept as is; a lone trailing backslash
    // stays.
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) {
        ++i;
      }
      unescaped += value[i];
    }
    // Only "$HOME" alone or followed by '/' is expanded, so "$HOME/Bureau" becomes HomeFolder() +
    // "/Bureau". "$HOMEDIR/x" is neither expanded nor absolute, so it is skipped.
    if (unescaped.rfind("$HOME", 0) == 0 && (unescaped.size() == 5 || unescaped[5] == '/')) {
      unescaped = HomeFolder() + unescaped.substr(5);
    } else if (unescaped.empty() || unescaped[0] != '/') {
      continue;
    }
    found = unescaped; // the last assignment wins, as in the shell
  }
  return found.empty() ? fallback : found;
}

// Only the text is lower-cased, so the ending must be given in lower case; "Game.LNK" matches
// ".lnk".
bool EndsWithNoCase(const std::string &text, std::string_view ending) {
  if (text.size() < ending.size())
    return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    const char c = text[text.size() - ending.size() + i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != ending[i])
      return false;
  }
  return true;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The name a launcher shows: its file name without ".desktop".
std::string EntryName(const std::string &nativePath) {
  // Takes everything after the last '/' and drops as many characters as ".desktop" has, so
  // "/a/Game.desktop" gives "Game".
  const std::string file = nativePath.substr(nativePath.rfind('/') + 1);
  return file.substr(0, file.size() - std::string_view(".desktop").size());
}

bool IsPicture(const std::string &path) {
  for (const char *ending : {".png", ".svg", ".xpm"})
    if (EndsWithNoCase(path, ending))
      return true;
  return false;
}

// Anything else could be taken by xdg-open for one of its options.
bool Openable(const std::string &target) {
  if (target.empty() || target[0] == '-') {
    SetLastSystemError(SystemError::InvalidParameter);
    return false;
  }
  return true;
}

// A scheme (RFC 3986) before a colon: an address rather than a file.
bool IsAddress(const std::string &target) {
  const size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2)
    return false; // "C:" is a drive, not a scheme
  for (size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
      return false;
  }
  return true;
}

std::string Created(const std::string &folder) {
  std::error_code ignored; // a folder that cannot be made fails where it is used
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

} // namespace

// Each case reads the environment and user-dirs.dirs afresh, and every result ends with '/'. A
// value outside the enum falls through to an empty string.
std::string PosixShell::GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
  case SpecialFolder::Desktop:
    return WithTrailingSlash(UserDir("XDG_DESKTOP_DIR", HomeFolder() + "/Desktop"));
  case SpecialFolder::Documents:
    return WithTrailingSlash(UserDir("XDG_DOCUMENTS_DIR", HomeFolder() + "/Documents"));
  case SpecialFolder::Favorites:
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
  // Trailing slashes are stripped first, so "", "/" and "//" are all refused as the root.
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  if (native.empty() || native == "/") {
    SetLastSystemError(SystemError::InvalidParameter);
    return false;
  }
  std::error_code error;
  // symlink_status looks at a symbolic link itself rather than its target, and remove_all removes
  // such a link without following it.
  const auto status = std::filesystem::symlink_status(native, error);
  if (!std::filesystem::exists(status)) {
    // No error, ENOENT and ENOTDIR all mean nothing is there and report PathNotFound; any other
    // error is mapped from its errno.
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

std::string PosixShell::ShortcutFile(const std::string &path) {
  for (const char *ending : {".lnk", ".url"})
    if (EndsWithNoCase(path, ending))
      return path.substr(0, path.size() - 4) + ".desktop";
  return path;
}

bool PosixShell::CreateShellLink(const std::string &path, const ShellLink &link) {
  const std::string native = PosixFileSystem::NativePath(ShortcutFile(path));
  std::error_code error;
  // The parent folder is created first, and a failure there is reported from its errno before any
  // file is written.
  std::filesystem::create_directories(std::filesystem::path(native).parent_path(), error);
  if (error) {
    SetLastSystemError(SystemErrorFromErrno(error.value()));
    return false;
  }
  DesktopEntry entry;
  entry.Name = EntryName(native);
  const std::string target = PosixFileSystem::NativePath(link.Target);
  // Exec is an argument vector: the native target first, then the link's arguments in order.
  entry.Exec = {target};
  entry.Exec.insert(entry.Exec.end(), link.Arguments.begin(), link.Arguments.end());
  // Under the desktop entry rules, TryExec naming the same target lets a desktop hide the launcher
  // once the target is gone.
  entry.TryExec = target;
  if (!link.WorkingFolder.empty())
    entry.Path = WithoutTrailingSlashes(PosixFileSystem::NativePath(link.WorkingFolder));
  entry.Icon = IsPicture(link.IconPath) ? PosixFileSystem::NativePath(link.IconPath)
                                        : "application-x-executable";
  entry.Categories = "Game;";
  return DesktopEntry::WriteReplacing(native, entry.Text(), 0755);
}

bool PosixShell::WriteInternetShortcut(const std::string &path, const std::string &url) {
  if (!Openable(url))
    return false;
  const std::string native = PosixFileSystem::NativePath(ShortcutFile(path));
  DesktopEntry entry;
  entry.Name = EntryName(native);
  // The url has passed Openable above, so it cannot be taken for an xdg-open option.
  entry.Exec = {"xdg-open", url};
  entry.Icon = "web-browser";
  entry.Categories = "Network;";
  return DesktopEntry::WriteReplacing(native, entry.Text(), 0755);
}

bool PosixShell::OpenDocument(const std::string &target) {
  if (!Openable(target))
    return false;
  // An address goes to xdg-open untouched; anything else is treated as a file and converted to its
  // native path.
  return SpawnDetached(
      {"xdg-open", IsAddress(target) ? target : PosixFileSystem::NativePath(target)});
}

std::string PosixShell::CreatePrivateTempFolder() {
  std::string folder = GetSpecialFolder(SpecialFolder::Temp) + "kindrel-XXXXXX";
  // mkdtemp replaces the XXXXXX in place inside the string's buffer, so on success folder holds
  // the created name.
  if (::mkdtemp(folder.data()) == nullptr) {
    SetLastSystemError(SystemErrorFromErrno(errno));
    return {};
  }
  return folder + "/";
}

} // namespace kindrel
