#pragma once

#include "platform/FileSystem.h"

#include <memory>
#include <string>

namespace kindrel {

// One run at a time per game folder: an install, uninstall or rollback holds
// an exclusive lock on "Fennwick\kindrel.lock" in the game folder for as
// long as it may change the folder. Another Kindrel process meets the lock
// and stops before it changes anything.
class GameFolderLock {
public:
  // gamePath ends in a separator.
  GameFolderLock(FileSystem &files, std::string gamePath);
  // Deletes the lock file, then the "Fennwick" folder when that is empty.
  ~GameFolderLock();
  GameFolderLock(const GameFolderLock &) = delete;
  GameFolderLock &operator=(const GameFolderLock &) = delete;

  // Creates the "Fennwick" folder when missing and takes the lock. False,
  // with the system error set, when another run holds it (32) or the lock
  // file cannot be made.
  bool Acquire();

  std::string Folder() const { return gamePath_ + "Fennwick\\"; }
  std::string LockPath() const { return Folder() + "kindrel.lock"; }

private:
  FileSystem &files_;
  std::string gamePath_;
  std::unique_ptr<File> lock_;
};

} // namespace kindrel
