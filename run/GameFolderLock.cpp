#include "GameFolderLock.h"

#include "platform/SystemError.h"

#include <cstdlib>

namespace kindrel {

GameFolderLock::GameFolderLock(FileSystem &files, std::string gamePath)
    : files_(files), gamePath_(std::move(gamePath)) {}

GameFolderLock::~GameFolderLock() {
  if (!lock_)
    return;
  // A note is for the next run: the file stays with it.
  if (noted_)
    return;
  // Deleted while still held, so no other run takes a lock on a file that is
  // about to go.
  files_.DeleteFile(LockPath());
  lock_.reset();
  files_.RemoveDirectory(Folder());
}

bool GameFolderLock::Acquire() {
  // A run that ends deletes its lock file and then the folder, and one
  // refused takes away the folder it made: what was found a moment ago may
  // be gone when it is opened. Then the lock is free, and is taken anew.
  constexpr int Attempts = 16;
  for (int attempt = 1;; ++attempt) {
    if (!files_.DirectoryExists(Folder()) && !files_.ForceDirectories(Folder()))
      return false;
    // An existing lock file is opened as it is: it may hold the note of an
    // interrupted run. Create takes the lock before it truncates, so a held
    // lock file is never touched by the run that is refused.
    lock_ =
        files_.FileExists(LockPath()) ? files_.OpenReadWrite(LockPath(), ShareMode::None) : nullptr;
    if (!lock_ && LastSystemError() != SystemError::SharingViolation)
      lock_ = files_.Create(LockPath(), ShareMode::None);
    if (lock_)
      return true;
    const uint32_t code = LastSystemError();
    if ((code == SystemError::FileNotFound || code == SystemError::PathNotFound) &&
        attempt < Attempts)
      continue;
    // A folder made just now for nothing goes again.
    files_.RemoveDirectory(Folder());
    SetLastSystemError(code);
    return false;
  }
}

bool GameFolderLock::NoteJournal(uint32_t packageOffset, const std::string &journalPath,
                                 bool undo) {
  const size_t slash = journalPath.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? journalPath : journalPath.substr(slash + 1);
  const std::string note =
      std::to_string(packageOffset) + "\t" + name + (undo ? "\tundo" : "") + "\n";
  // Whatever part of it reached the file is the next run's to read.
  noted_ = true;
  return lock_->Seek(0, SeekOrigin::Begin) == 0 && lock_->SetEndOfFile() &&
         lock_->Write(note.data(), note.size()) == note.size() && lock_->Sync();
}

bool GameFolderLock::ClearJournal() {
  noted_ = !(lock_->Seek(0, SeekOrigin::Begin) == 0 && lock_->SetEndOfFile() && lock_->Sync());
  return !noted_;
}

bool GameFolderLock::ReadJournal(uint32_t &packageOffset, std::string &journalPath, bool *undo) {
  std::string note(4096, '\0');
  if (lock_->Seek(0, SeekOrigin::Begin) != 0)
    return false;
  note.resize(lock_->Read(note.data(), note.size()));
  const size_t tab = note.find('\t');
  const size_t end = note.find('\n');
  if (tab == std::string::npos || end == std::string::npos || tab == 0 || end < tab)
    return false;
  char *stop = nullptr;
  const unsigned long long offset = std::strtoull(note.c_str(), &stop, 10);
  if (stop != note.c_str() + tab || offset == 0 || offset > UINT32_MAX)
    return false;
  // The note is only a name: whatever the file holds, no run is sent to a
  // file outside the folder.
  std::string name = note.substr(tab + 1, end - tab - 1);
  const bool undoNoted = name.ends_with("\tundo");
  if (undoNoted)
    name.resize(name.size() - 5);
  if (undo)
    *undo = undoNoted;
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/:") != std::string::npos || name.find('\0') != std::string::npos)
    return false;
  packageOffset = uint32_t(offset);
  journalPath = Folder() + name;
  // Whoever only read it leaves it for the run that undoes it.
  noted_ = true;
  return true;
}

} // namespace kindrel
