/*
 * Default forms of the desktop-only Shell calls: each fails with error 50 and returns false or an
 * empty string.
 */
#include "Shell.h"

#include "SystemError.h"

namespace kindrel {

bool Shell::CreateShellLink(const std::string &, const ShellLink &) {
  SetLastSystemError(SystemError::NotSupported);
  return false;
}

bool Shell::WriteInternetShortcut(const std::string &, const std::string &) {
  SetLastSystemError(SystemError::NotSupported);
  return false;
}

bool Shell::OpenDocument(const std::string &) {
  SetLastSystemError(SystemError::NotSupported);
  return false;
}

std::string Shell::CreatePrivateTempFolder() {
  SetLastSystemError(SystemError::NotSupported);
  return {};
}

} // namespace kindrel
