#include "UnattendedRun.h"

#include "ActionSet.h"
#include "GameFolderLock.h"
#include "InterruptedRun.h"
#include "ModelChoice.h"
#include "TfrmMainController.h"

#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"

#include "records/RegistryRecords.h"

#include "platform/SystemError.h"

#include <optional>
#include <vector>

namespace kindrel {

namespace {

constexpr const char *GameExe = "gta_sa.exe";

std::string FileNameOf(const std::string &path) {
  return std::string(PackagePath::FileNameOf(path));
}

} // namespace

UnattendedRun::UnattendedRun(FileSystem &files, Dialogs &dialogs, Processes &processes,
                             Settings settings, std::FILE *log)
    : files_(files), dialogs_(dialogs), processes_(processes), settings_(std::move(settings)),
      log_(log) {}

int UnattendedRun::Execute(const std::string &programPath, const Options &options) {
  // An uninstaller that an interrupted run left half-written is the journal
  // of that run: started, it undoes the run, whatever its torn end says.
  if (RecoverOwnJournal(programPath, options.language))
    return Installed;
  // Released after the manager is gone: an uninstaller deletes itself first.
  std::optional<GameFolderLock> lock;
  TVxActionManager manager(files_, dialogs_);
  ActionSet actions(manager);
  manager.FileName = programPath;
  manager.ExeName = programPath;
  manager.SiteUrl = settings_.SiteUrl;
  const bool loaded = manager.LoadData();
  manager.SelfDelete = false;
  // Nothing is written for a package that is not whole.
  std::string damage = manager.PackageError;
  // What a package that begins inside the program holds is no evidence.
  if (manager.PackageOffset != 0 && manager.PackageOffset < options.imageEnd)
    damage = "its package begins at byte " + std::to_string(manager.PackageOffset) +
             ", inside the program, which ends at byte " + std::to_string(options.imageEnd);
  else if (loaded && actions.modDescription.GetDataSize() == 0)
    damage = "it holds no mod description (V1)";
  if (!damage.empty()) {
    std::fprintf(log_, "kindrel: the installer is damaged: %s\n", damage.c_str());
    return CouldNotStart;
  }
  manager.CurrentLanguage(options.language);
  const bool installer = manager.Installator;
  installer_ = installer;
  actions.replaseModel.RegistryPort = options.registry;
  if (!options.model.empty()) {
    const std::string wrong = ModelChoice::Apply(actions.replaseModel, options.model);
    if (!wrong.empty()) {
      std::fprintf(log_, "kindrel: %s\n", wrong.c_str());
      return CouldNotStart;
    }
  }

  if (processes_.IsRunning(GameExe)) {
    dialogs_.MessageBox("",
                        installer
                            ? "Attention! To install the modification You should finish the game!"
                            : "Attention! To delete the modification You should finish the game!",
                        MessageIcon::Error, MessageButtons::Ok, true);
    return CouldNotStart;
  }

  // An uninstaller goes back to the folder its mod was installed into.
  std::string gameDir = installer ? options.gameDir : actions.modDescription.DefaultPath();
  if (!installer && gameDir.empty())
    gameDir = options.gameDir;
  if (gameDir.empty()) {
    std::fprintf(log_, "kindrel: no game folder given (--game-dir DIR)\n");
    return CouldNotStart;
  }
  if (!files_.DirectoryExists(gameDir)) {
    std::fprintf(log_, "kindrel: %s: no such folder\n", gameDir.c_str());
    return CouldNotStart;
  }
  manager.AutoInstall = !(installer && options.manual);
  // The account handler runs before the lock is taken: a fresh game copy's
  // stale "Fennwick" folder, which holds the lock file, goes as a whole.
  std::optional<RegistryRecords> records;
  if (options.registry && options.shell) {
    records.emplace(*options.registry, *options.shell, manager);
    manager.OnSetAccount = [&](TVxLangSource *sender, std::string &wPath, std::string &wData) {
      records->koActionManagerSetAccount(sender, wPath, wData);
    };
  }
  manager.GamePath(gameDir);
  const std::string game = manager.GamePath();
  if (manager.AutoInstall && installer && !files_.FileExists(game + GameExe)) {
    dialogs_.MessageBox("", "The selected folder does not contain GTA San Andreas!",
                        MessageIcon::Error, MessageButtons::Ok, true);
    return CouldNotStart;
  }
  if (manager.AutoInstall) {
    lock.emplace(files_, game);
    if (!lock->Acquire()) {
      const uint32_t code = LastSystemError();
      if (code == SystemError::SharingViolation || code == SystemError::LockViolation)
        dialogs_.MessageBox("", FolderBusy, MessageIcon::Error, MessageButtons::Ok, true);
      else
        std::fprintf(log_, "kindrel: %s: cannot be locked (error %u)\n", lock->LockPath().c_str(),
                     code);
      lock.reset();
      return CouldNotStart;
    }
    // Whatever an interrupted run left is undone before anything else.
    if (!InterruptedRun(files_, dialogs_, *lock, log_).Recover(options.language))
      return CouldNotStart;
  }
  manager.UninstallerPath = TfrmMainController::UninstallerPathOf(
      game, FileNameOf(programPath), manager.DataConfig.ReadString("RPM", "REPLASE_MODEL_NAME", ""));
  gamePath_ = game;
  uninstallerPath_ = installer ? manager.UninstallerPath : programPath;
  // An uninstaller left by an earlier install is kept, not rewritten.
  manager.CreatingBacup = !files_.FileExists(manager.UninstallerPath);

  bool finished = false;
  manager.OnFinish = [&](TVxLangSource *) { finished = true; };
  manager.OnNotice = options.notice;
  manager.OnStepStart = options.stepStart;
  if (options.progressProbe)
    manager.OnProgress = [&](TVxLangSource *) { options.progressProbe(manager.Progress); };
  if (manager.UninstallerCondition() &&
      !lock->NoteJournal(manager.PackageOffset, manager.JournalPath())) {
    std::fprintf(log_, "kindrel: %s: cannot be written (error %u)\n", lock->LockPath().c_str(),
                 LastSystemError());
    return CouldNotStart;
  }
  const bool complete = manager.Start();
  if (lock) {
    // A rollback that could not run leaves its uninstaller, and a note that
    // the next run is to undo it.
    if (manager.RollbackStarted && files_.FileExists(manager.JournalPath()))
      lock->NoteJournal(manager.PackageOffset, manager.JournalPath(), true);
    else
      lock->ClearJournal();
  }
  if (!finished) {
    std::fprintf(log_, "kindrel: the run could not start\n");
    return CouldNotStart;
  }
  if (manager.RollbackStarted) {
    std::fprintf(log_, "%s\n", installer ? "Installation failed!" : "Uninstalling failed!");
    return RolledBack;
  }
  if (!complete) {
    // Without undo records nothing could be rolled back: say where it stopped.
    std::fprintf(log_, "kindrel: %s\n", manager.PackageError.c_str());
    return RolledBack;
  }
  // An uninstaller that ran to its end removes its own file.
  manager.SelfDelete = !installer;
  // The records are no part of the install: a failure is told, not failed.
  if (records && manager.AutoInstall) {
    const std::string failure = installer
                                    ? records->SaveModInfo(actions.modDescription.Description())
                                    : records->RemoveModRecord();
    if (!failure.empty())
      std::fprintf(stderr, "kindrel: the mod %s: %s\n",
                   installer ? "is installed but not recorded" : "is removed but its record stays",
                   failure.c_str());
  }
  std::fprintf(log_, "%s\n",
               installer ? "Installation successfully completed! Enjoy the game!"
                         : "Removal successfully completed! Enjoy the game!");
  return Installed;
}

bool UnattendedRun::RecoverOwnJournal(const std::string &programPath, const std::string &language) {
  const size_t slash = programPath.find_last_of("\\/");
  if (slash == std::string::npos)
    return false;
  const std::string folder = programPath.substr(0, slash);
  const size_t parent = folder.find_last_of("\\/");
  if (parent == std::string::npos || folder.substr(parent + 1) != "Fennwick")
    return false;
  GameFolderLock lock(files_, folder.substr(0, parent + 1));
  uint32_t packageOffset = 0;
  std::string journal;
  bool undo = false;
  if (!lock.Acquire() || !lock.ReadJournal(packageOffset, journal, &undo) ||
      FileNameOf(journal) != FileNameOf(programPath))
    return false;
  // A running program's file cannot be written: the repair works on a copy,
  // which the note names from then on.
  const std::string copy = journal + ".recover";
  if (!CopyFile(journal, copy) || !lock.NoteJournal(packageOffset, copy, undo))
    return false;
  // Whether or not its run had changed anything yet, the file has done its
  // job once the folder is back as it was.
  if (!InterruptedRun(files_, dialogs_, lock, log_).Recover(language))
    return false;
  files_.DeleteFile(journal);
  std::fprintf(log_, "Removal successfully completed! Enjoy the game!\n");
  return true;
}

bool UnattendedRun::CopyFile(const std::string &from, const std::string &to) {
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
