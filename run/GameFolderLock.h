#pragma once

#include "engine/GameFolder.h"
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
  // Deletes the lock file, then the "Fennwick" folder when that is empty;
  // a lock file that holds a note stays for the next run.
  ~GameFolderLock();
  GameFolderLock(const GameFolderLock &) = delete;
  GameFolderLock &operator=(const GameFolderLock &) = delete;

  // Creates the "Fennwick" folder when missing and takes the lock. False,
  // with the system error set, when another run holds it (32) or the lock
  // file cannot be made.
  bool Acquire();

  // While a run writes an uninstaller (always in the "Fennwick" folder), the
  // lock file names it, with the size of the program image at its start: a
  // run that is killed, crashes or loses power leaves the note behind for
  // the next run to find. The note is on the disk before the call returns;
  // false when it is not.
  // undo: the run failed and could not roll itself back, so the uninstaller
  // is to be run even when it is whole.
  bool NoteJournal(uint32_t packageOffset, const std::string &journalPath, bool undo = false);
  bool ClearJournal();
  // The note left in the lock file, as the uninstaller's full path; false
  // when there is none, or when it names anything but a file directly in
  // the "Fennwick" folder.
  bool ReadJournal(uint32_t &packageOffset, std::string &journalPath, bool *undo = nullptr);

  const std::string &GamePath() const { return gamePath_; }
  std::string Folder() const { return GameFolder::OwnFolder(gamePath_); }
  std::string LockPath() const { return GameFolder::LockPath(gamePath_); }

private:
  FileSystem &files_;
  std::string gamePath_;
  std::unique_ptr<File> lock_;
  bool noted_ = false;
};

} // namespace kindrel
