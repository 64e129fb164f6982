#pragma once

#include "actions/info/TVxInstallerDigest.h"

#include "platform/FileSystem.h"

#include <string>

namespace kindrel {

// The check of an installer against the digest it carries, made before the
// install's first change, and what the user is told when it fails.
class InstallerCheck {
public:
  enum class Result {
    Holds,   // the file is as it was packed
    Differs, // the file changed since, or could not be read to its end
    Missing, // the file carries no digest: damage cannot be found
  };

  static constexpr const char *NoDigest = "no digest: damage cannot be detected";

  // Checks the file the digest action was loaded from.
  static Result Run(FileSystem &files, const TVxInstallerDigest &digest, const std::string &path);

  // "The installer is damaged. Download it again." in a language ("RU",
  // "EN" or "DE"; English for any other), naming the file.
  static std::string DamagedText(const std::string &language, const std::string &path);
  // The same for an uninstaller whose records do not match their seals.
  static std::string DamagedUninstallerText(const std::string &language, const std::string &path);
};

} // namespace kindrel
