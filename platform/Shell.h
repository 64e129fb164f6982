#pragma once

#include <string>

namespace kindrel {

enum class SpecialFolder {
  Desktop,
  Favorites,
  CommonPrograms, // the common Start-menu programs folder
  Documents,
  Temp,
  WindowsDrive, // the drive a Windows game is usually installed on
};

// The shell port. Folders are returned with a trailing separator.
class Shell {
public:
  virtual ~Shell() = default;

  virtual std::string GetSpecialFolder(SpecialFolder folder) = 0;
  // Deletes a folder with everything in it, without asking; true on success.
  virtual bool DeleteTree(const std::string &path) = 0;
};

} // namespace kindrel
