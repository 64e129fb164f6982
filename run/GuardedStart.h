#pragma once

#include "GameFolderLock.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <optional>
#include <string>

namespace kindrel {

class TVxActionManager;

// What keeps a run's promise around the manager's Start, for the window and
// the unattended run alike: one run per game folder, an interrupted run
// undone before anything else, and the uninstaller being written named in
// the lock file so that a kill can be undone by the next run.
class GuardedStart {
public:
  static constexpr const char *FolderBusy = "Another installation is running in this folder.";

  GuardedStart(FileSystem &files, Dialogs &dialogs, std::FILE *log);

  // When the running file is the uninstaller that an interrupted run left
  // half-written in a game folder, undoes that run; true when it did.
  bool RecoverOwnJournal(const std::string &programPath, const std::string &language);

  // Takes the game folder's lock (gamePath ends in a separator) and undoes
  // whatever an interrupted run left. False, after telling the user, when
  // the run must not start.
  bool Lock(const std::string &gamePath, const std::string &language);
  // Called with the manager ready to Start: names its uninstaller in the
  // lock file. False, after telling the user, when that cannot be written.
  bool BeforeStart(TVxActionManager &manager);
  // A failed install's rollback begins: a run that dies from here is to be
  // undone by the next one, even with its uninstaller whole.
  void RollbackBegins(TVxActionManager &manager);
  // Called after Start: a rollback that could not run leaves a note for the
  // next run to undo it; otherwise the note goes.
  void AfterStart(TVxActionManager &manager);
  // Lets the folder go; an uninstaller does it once it has deleted itself.
  void Unlock() { lock_.reset(); }

private:
  void Tell(const std::string &text);
  // Copies a file whole and syncs the copy; false on any failure.
  bool CopyFile(const std::string &from, const std::string &to);

  FileSystem &files_;
  Dialogs &dialogs_;
  std::FILE *log_;
  std::optional<GameFolderLock> lock_;
};

} // namespace kindrel
