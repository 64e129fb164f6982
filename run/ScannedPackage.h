#pragma once

#include "ActionSet.h"

#include "engine/TVxActionManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// A package or uninstaller read for what it holds, never run: a manager of
// its own with its actions, so that whoever runs a file keeps its read
// position where its own load left it.
class ScannedPackage {
public:
  // A step record as found: from its header to the next one's, or to the
  // end of the last whole record.
  struct Step {
    int64_t at = 0;
    int64_t end = 0;
    std::string id;
  };

  ScannedPackage(FileSystem &files, Dialogs &dialogs);
  ScannedPackage(const ScannedPackage &) = delete;
  ScannedPackage &operator=(const ScannedPackage &) = delete;

  // Reads the info records of the file; false when it holds no package or a
  // damaged one (the manager's PackageError says why).
  bool Load(const std::string &path);
  // After Load: the step records, as far as they are whole.
  std::vector<Step> Steps();

  TVxActionManager &Manager() { return manager_; }
  ActionSet &Actions() { return actions_; }

private:
  TVxActionManager manager_;
  ActionSet actions_;
};

} // namespace kindrel
