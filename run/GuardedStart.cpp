#include "GuardedStart.h"

#include "InterruptedRun.h"

#include "engine/GameFolder.h"
#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

#include <vector>

namespace kindrel {

namespace {

std::string FileNameOf(const std::string &path) {
  return std::string(PackagePath::FileNameOf(path));
}

} // namespace

GuardedStart::GuardedStart(FileSystem &files, Dialogs &dialogs, std::FILE *log)
    : files_(files), dialogs_(dialogs), log_(log) {}

void GuardedStart::Tell(const std::string &text) {
  dialogs_.MessageBox("", text, MessageIcon::Error, MessageButtons::Ok, true);
}

bool GuardedStart::Lock(const std::string &gamePath, const std::string &language) {
  lock_.emplace(files_, gamePath);
  if (!lock_->Acquire()) {
    const uint32_t code = LastSystemError();
    if (code == SystemError::SharingViolation || code == SystemError::LockViolation)
      Tell(FolderBusy);
    else
      Tell(lock_->LockPath() + ": cannot be locked (error " + std::to_string(code) + ")");
    lock_.reset();
    return false;
  }
  return InterruptedRun(files_, dialogs_, *lock_, log_).Recover(language);
}

bool GuardedStart::BeforeStart(TVxActionManager &manager) {
  if (!lock_ || !manager.UninstallerCondition() ||
      lock_->NoteJournal(manager.PackageOffset, manager.JournalPath()))
    return true;
  // Nothing has changed yet: what part of the note reached the file names
  // nothing for the next run, and the lock file goes with the run.
  const uint32_t code = LastSystemError();
  lock_->ClearJournal();
  SetLastSystemError(code);
  Tell(lock_->LockPath() + ": cannot be written (error " + std::to_string(LastSystemError()) + ")");
  return false;
}

void GuardedStart::RollbackBegins(TVxActionManager &manager) {
  if (lock_)
    lock_->NoteJournal(manager.PackageOffset, manager.JournalPath(), true);
}

void GuardedStart::AfterStart(TVxActionManager &manager) {
  if (!lock_)
    return;
  if (manager.RollbackStarted && files_.FileExists(manager.JournalPath()))
    lock_->NoteJournal(manager.PackageOffset, manager.JournalPath(), true);
  else
    lock_->ClearJournal();
}

bool GuardedStart::RecoverOwnJournal(const std::string &programPath, const std::string &language) {
  const std::string game = GameFolder::OfUninstaller(programPath);
  if (game.empty())
    return false;
  GameFolderLock lock(files_, game);
  uint32_t packageOffset = 0;
  std::string journal;
  bool undo = false;
  if (!lock.Acquire() || !lock.ReadJournal(packageOffset, journal, &undo) ||
      FileNameOf(journal) != FileNameOf(programPath))
    return false;
  // A running program's file cannot be written: the repair works on a copy,
  // which the note names from then on.
  const std::string copy = journal + GameFolder::RecoverSuffix;
  if (!CopyFile(journal, copy) || !lock.NoteJournal(packageOffset, copy, undo))
    return false;
  // Whether or not its run had changed anything yet, the file has done its
  // job once the folder is back as it was.
  if (!InterruptedRun(files_, dialogs_, lock, log_).Recover(language))
    return false;
  files_.DeleteFile(journal);
  return true;
}

bool GuardedStart::CopyFile(const std::string &from, const std::string &to) {
  auto source = files_.OpenRead(from, ShareMode::ReadWrite);
  auto target = source ? files_.Create(to, ShareMode::None) : nullptr;
  if (!target)
    return false;
  std::vector<uint8_t> buffer(0x100000);
  for (size_t n; (n = source->Read(buffer.data(), buffer.size())) > 0;)
    if (target->Write(buffer.data(), n) != n)
      return false;
  return target->Sync();
}

} // namespace kindrel
