#include "GameFolderLock.h"

#include "platform/SystemError.h"

namespace kindrel {

GameFolderLock::GameFolderLock(FileSystem &files, std::string gamePath)
    : files_(files), gamePath_(std::move(gamePath)) {}

GameFolderLock::~GameFolderLock() {
  if (!lock_)
    return;
  // Deleted while still held, so no other run takes a lock on a file that is
  // about to go.
  files_.DeleteFile(LockPath());
  lock_.reset();
  files_.RemoveDirectory(Folder());
}

bool GameFolderLock::Acquire() {
  if (!files_.DirectoryExists(Folder()) && !files_.ForceDirectories(Folder()))
    return false;
  // Create takes the lock before it truncates, so a held lock file is never
  // touched by the run that is refused.
  lock_ = files_.Create(LockPath(), ShareMode::None);
  if (lock_)
    return true;
  // A folder made just now for nothing goes again.
  const uint32_t code = LastSystemError();
  files_.RemoveDirectory(Folder());
  SetLastSystemError(code);
  return false;
}

} // namespace kindrel
