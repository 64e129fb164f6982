/*
 * Computes the home, configuration and data folders from environment variables, falling back to
 * the defaults of the base directory rules.
 */
#include "XdgFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kindrel {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  return path;
}

// Relative values are to be ignored, as the base directory rules say.
std::string AbsoluteFromEnvironment(const char *name, const std::string &fallback) {
  // An unset, empty or relative value gives the fallback, while "/" alone stays "/".
  const char *value = std::getenv(name);
  if (value != nullptr && value[0] == '/') {
    return WithoutTrailingSlashes(value);
  }
  return fallback;
}

} // namespace

std::string HomeFolder() {
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return WithoutTrailingSlashes(home);
  }
  // With HOME unset or empty, the password database entry for the real user id is consulted.
  if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return WithoutTrailingSlashes(entry->pw_dir);
  }
  return "/";
}

std::string ConfigHome() {
  return AbsoluteFromEnvironment("XDG_CONFIG_HOME", HomeFolder() + "/.config");
}

std::string DataHome() {
  return AbsoluteFromEnvironment("XDG_DATA_HOME", HomeFolder() + "/.local/share");
}

} // namespace kindrel
