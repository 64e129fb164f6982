#pragma once

#include "ActionSet.h"
#include "GameOfId.h"
#include "GuardedStart.h"
#include "InstallerCheck.h"
#include "MainWindowPhrases.h"

#include "engine/TVxActionManager.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"

#include <cstdio>
#include <functional>
#include <string>

namespace kindrel {

class RegistryRecords;

// One install or removal, started alike by the window, the unattended run,
// the plan, the benches and the fuzzers. It owns the manager, its actions
// and the game folder's guard in the order their ends need, and runs the
// whole sequence; callers set the manager's folder, type and language, and
// read the outcome. UI thread only.
class InstallStart {
public:
  enum class Outcome {
    Refused,    // a check or the folder's lock said no; nothing changed
    NotBegun,   // the steps could not begin (the manager said why)
    RolledBack, // a step failed and the folder was put back
    Stopped,    // a damaged package stopped it where no rollback could run
    Finished,
  };

  // log takes what the recovery of an interrupted run prints.
  InstallStart(FileSystem &files, Dialogs &dialogs, Processes &processes, std::FILE *log);
  InstallStart(const InstallStart &) = delete;
  InstallStart &operator=(const InstallStart &) = delete;

  TVxActionManager &Manager() { return manager_; }
  // The game the loaded package is made for; San Andreas before Load.
  GameOfId Game() const { return GameOfId::Of(manager_.IdGame); }
  ActionSet &Actions() { return actions_; }

  // When the running file is the uninstaller that an interrupted run left
  // half-written, undoes that run; true when it did.
  bool RecoverOwnJournal(const std::string &programPath, const std::string &language);
  // Reads the package of the running file; false when there is none or it
  // is damaged (the manager's PackageError says why). The file deletes
  // itself only once a removal has run to its end.
  bool Load(const std::string &programPath);

  // After Load, before anything is changed: the loaded file against the
  // digest it carries, and an uninstaller's records against their seals.
  // Reads the whole file.
  InstallerCheck::Result CheckDigest();
  // What the last CheckDigest found damaged in an uninstaller, for people.
  const std::string &Damage() const { return damage_; }

  // Told once the run is sure to begin, just before its first step.
  std::function<void()> OnStarting;
  // Keeps the run's records in records: the folder's account and archive
  // marker as the manager meets a folder, the mod's record after a finished
  // automatic install (with the description the window shows) and its
  // removal after a finished removal.
  void Record(RegistryRecords &records);
  std::function<std::string()> Description;

  // The sequence, on the manager's game folder, type and language: the
  // folder must pass FolderRefusal and the package's game must not be
  // running; an automatic run needs that game's program in the folder,
  // holds the folder's lock (undoing an interrupted run first) and writes
  // its uninstaller into the folder's own folder, keeping one that an
  // earlier install of the same mod wrote; then the steps; then the
  // records. Boxes go to the dialogs port, in the manager's language. The
  // lock is held until this object goes.
  Outcome Run();

  // Why a game folder cannot be worked on whatever it holds, for people in
  // the language given (without the folder); empty when it can.
  static std::string FolderRefusal(const std::string &language, const std::string &gamePath);

  // What the records could not take in the last Run; empty when they took
  // all or there were none to write.
  const std::string &RecordFailure() const { return recordFailure_; }

private:
  void Box(MainPhrase phrase);

  FileSystem &files_;
  Dialogs &dialogs_;
  Processes &processes_;
  std::FILE *log_;
  // Declared first, so gone last: an uninstaller deletes itself when its
  // manager goes, and only then lets the folder go.
  GuardedStart guard_;
  TVxActionManager manager_;
  ActionSet actions_;
  RegistryRecords *records_ = nullptr;
  std::string recordFailure_;
  std::string damage_;
};

} // namespace kindrel
