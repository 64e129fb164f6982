#pragma once

#include <string>
#include <vector>

namespace kindrel {

// The numbers of the manager's phrase table, as the table numbers them.
enum class ManagerPhrase {
  Instructions = 1,   // the readme's heading of the steps
  Author = 2,         // readme
  AuthorSite = 3,     // readme
  AddedByUser = 4,    // readme
  DownloadedFrom = 5, // the readme's last line
  InstallationError = 6,
  CannotContinue = 7,
  UninstallerNotCreated = 8,
  ErrorCode = 9,
};

// The manager's phrase table: the readme's own lines and the error box of a
// run that cannot go on.
class ManagerPhrases {
public:
  static const std::vector<std::string> &Lines();
};

} // namespace kindrel
