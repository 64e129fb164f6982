#pragma once

#include "GameFolderLock.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <string>

namespace kindrel {

// A run that was killed, crashed or lost power in the middle of its steps
// leaves its uninstaller half-written and named in the game folder's lock
// file. The next run for that folder, once it holds the lock, calls Recover
// before it does anything else: the torn uninstaller is repaired, run to put
// the folder back, and deleted.
class InterruptedRun {
public:
  static constexpr const char *RolledBack =
      "An installation in this folder was interrupted. Its changes have been undone.";

  InterruptedRun(FileSystem &files, Dialogs &dialogs, GameFolderLock &lock, std::FILE *log);

  // False when an interrupted run was found but its changes could not all be
  // undone (the note stays for another attempt). *recovered tells whether
  // there was one.
  bool Recover(const std::string &language, bool *recovered = nullptr);

private:
  // Undoes the run with its uninstaller, deletes that and clears the note.
  bool Undone(const std::string &journal, const std::string &language, bool *recovered);
  // Whether the ledger lists the journal as a mod's uninstaller: a
  // reinstall's, kept once whole.
  bool Listed(const std::string &journal);
  // The name the ledger lists the install by.
  static std::string ListedName(const std::string &journal);
  // The ledger forgets the install whose journal was undone.
  void Forget(const std::string &journal);
  // Runs the repaired uninstaller; true when it ran to its end.
  bool Undo(const std::string &journal, const std::string &language);

  FileSystem &files_;
  Dialogs &dialogs_;
  GameFolderLock &lock_;
  std::FILE *log_;
};

} // namespace kindrel
