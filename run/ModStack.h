#pragma once

#include "StackedRemoval.h"

#include "engine/ModLedger.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

class TVxActionManager;

// The ledger's part in the runs of one game folder, for a run that holds
// the folder's lock: every install is listed with its own uninstaller, a
// reinstall moves its mod to the top, a removal goes through the stack,
// and what a crash cut short is completed by the next run.
class ModStack {
public:
  enum class Uninstaller {
    Fresh,     // a new file
    Reinstall, // the mod is installed: the new one goes on top, then the old goes
    Unlisted,  // a file the ledger does not know: kept, as it always was
  };

  // gamePath ends in a separator; log takes one-line warnings.
  ModStack(FileSystem &files, Dialogs &dialogs, std::string gamePath, std::string language,
           std::FILE *log);
  ~ModStack();

  // Completes removals and reinstalls that a crash cut short and forgets
  // mods whose uninstallers are gone. A damaged ledger is dropped with a
  // warning: the mods it listed then come off by their own records.
  void Recover();

  // Where the uninstaller of an install goes: wanted when free or written
  // by an earlier install of the same mod; otherwise wanted with a number,
  // so that different mods never share one.
  std::string UninstallerFor(const std::string &wanted, const std::string &identity,
                             Uninstaller &kind);
  // Lists the install before its first change; journal is the file its
  // undo records go to, home the name it takes after a reinstall. False,
  // with the system error set, when the ledger cannot be written: the
  // install must not begin.
  bool BeginInstall(const std::string &journal, const std::string &home,
                    const std::string &identity);
  // kept: the install left an uninstaller (it finished, or stopped where
  // nothing could roll it back). A kept reinstall takes the old install's
  // place; an install that left none is forgotten.
  void EndInstall(bool kept);

  // Before an uninstaller runs: for a listed one, sends its records
  // through the stack (manager's OnUndoRecord). False when it was removed
  // already, and nothing of it must run again.
  bool BeginRemoval(TVxActionManager &manager, const std::string &uninstallerPath);
  // A failed install's rollback begins: it runs as the removal of the
  // listed install, so that one cut short is resumed by the next run.
  void BeginRollback(TVxActionManager &manager);
  // After the run (or the rollback); finished: its records ran to their end.
  void EndRemoval(bool finished);

private:
  // Sends the manager's records through the removal of mod id, whose
  // uninstaller is at path; false when it cannot be stacked.
  bool AttachRemoval(TVxActionManager &manager, uint64_t id, const std::string &path);
  // Runs the removal of a listed mod with a manager of its own.
  bool Remove(uint64_t id);
  // A reinstall's uninstaller takes the name of the install it replaced.
  void TakeHome(uint64_t id);
  ModLedger::Mod *ById(uint64_t id);

  FileSystem &files_;
  Dialogs &dialogs_;
  std::string gamePath_;
  std::string language_;
  std::FILE *log_;
  ModLedger ledger_;
  bool usable_ = false;
  uint64_t installing_ = 0;
  std::vector<std::string> removedNow_; // by Recover, in this run
  std::unique_ptr<StackedRemoval> removal_;
};

} // namespace kindrel
