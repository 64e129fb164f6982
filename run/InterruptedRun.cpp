#include "InterruptedRun.h"

#include "ActionSet.h"
#include "StackedRemoval.h"

#include "engine/GameFolder.h"
#include "engine/ModLedger.h"
#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"

#include <optional>

namespace kindrel {

InterruptedRun::InterruptedRun(FileSystem &files, Dialogs &dialogs, GameFolderLock &lock,
                               std::FILE *log)
    : files_(files), dialogs_(dialogs), lock_(lock), log_(log) {}

bool InterruptedRun::Recover(const std::string &language, bool *recovered) {
  if (recovered)
    *recovered = false;
  uint32_t packageOffset = 0;
  std::string journal;
  bool undo = false;
  if (!lock_.ReadJournal(packageOffset, journal, &undo))
    return true;
  TVxActionManager::JournalState state;
  {
    TVxActionManager repair(files_, dialogs_);
    ActionSet actions(repair);
    repair.SelfDelete = false;
    // Repaired, the file reads as a whole uninstaller: a recovery that
    // dies from then on must still be taken for one.
    state = repair.RepairJournal(journal, packageOffset,
                                 [&] { return lock_.NoteJournal(packageOffset, journal, true); });
  }
  switch (state) {
  case TVxActionManager::JournalState::Missing:
    break;
  case TVxActionManager::JournalState::Complete:
    // The run had finished: its uninstaller stays, unless it was the
    // temporary one of a reinstall, or the run had failed without being
    // able to roll itself back.
    if (undo)
      return Undone(journal, language, recovered);
    if (journal.ends_with(GameFolder::RollbackSuffix) && !Listed(journal))
      files_.DeleteFile(journal);
    break;
  case TVxActionManager::JournalState::Unusable:
    files_.DeleteFile(journal);
    Forget(journal);
    break;
  case TVxActionManager::JournalState::Repaired:
    return Undone(journal, language, recovered);
  case TVxActionManager::JournalState::Left:
    return false;
  }
  return lock_.ClearJournal();
}

bool InterruptedRun::Listed(const std::string &journal) {
  ModLedger ledger(files_, lock_.GamePath());
  return ledger.Load() == ModLedger::State::Loaded &&
         ledger.Find(std::string(PackagePath::FileNameOf(journal)));
}

std::string InterruptedRun::ListedName(const std::string &journal) {
  // A repaired journal is run as a copy beside it.
  std::string name(PackagePath::FileNameOf(journal));
  if (name.ends_with(GameFolder::RecoverSuffix))
    name.resize(name.size() - std::string_view(GameFolder::RecoverSuffix).size());
  return name;
}

void InterruptedRun::Forget(const std::string &journal) {
  ModLedger ledger(files_, lock_.GamePath());
  if (ledger.Load() != ModLedger::State::Loaded)
    return;
  if (const ModLedger::Mod *mod = ledger.Find(ListedName(journal)))
    ledger.Forget(mod->id);
}

bool InterruptedRun::Undone(const std::string &journal, const std::string &language,
                            bool *recovered) {
  if (recovered)
    *recovered = true;
  if (!Undo(journal, language)) {
    std::fprintf(log_, "kindrel: %s: the interrupted installation could not be undone whole\n",
                 journal.c_str());
    return false;
  }
  files_.DeleteFile(journal);
  Forget(journal);
  std::fprintf(log_, "%s\n", RolledBack);
  dialogs_.MessageBox("", RolledBack, MessageIcon::Information, MessageButtons::Ok, true);
  return lock_.ClearJournal();
}

bool InterruptedRun::Undo(const std::string &journal, const std::string &language) {
  TVxActionManager manager(files_, dialogs_);
  ActionSet actions(manager);
  manager.FileName = journal;
  const bool loaded = manager.LoadData();
  manager.SelfDelete = false;
  if (!loaded)
    return false;
  manager.CurrentLanguage(language);
  manager.AutoInstall = true;
  // The folder the lock is in, whatever the uninstaller's own record says.
  manager.GamePath(lock_.GamePath());
  // The install is listed on top of the folder's mods: undone as their
  // removal, it notes its progress, so that a recovery that dies too is
  // resumed where it stopped rather than run twice.
  ModLedger ledger(files_, lock_.GamePath());
  std::optional<StackedRemoval> removal;
  if (ledger.Load() == ModLedger::State::Loaded)
    if (const ModLedger::Mod *mod = ledger.Find(ListedName(journal))) {
      removal.emplace(files_, dialogs_, ledger, lock_.GamePath(), language);
      if (removal->Prepare(mod->id, journal))
        removal->Attach(manager);
      else
        removal.reset();
    }
  const bool undone = manager.Start() && !manager.UndoStepFailed;
  if (!removal)
    return undone;
  if (!undone) {
    removal->Abandon();
    return false;
  }
  return removal->Finish();
}

} // namespace kindrel
