#include "InstallStart.h"

#include "actions/archives/ImgArchiveSA.h"
#include "actions/archives/ImgVersionProbe.h"
#include "engine/GameFolder.h"
#include "engine/ModLedger.h"
#include "engine/PackagePath.h"
#include "platform/SystemError.h"
#include "records/RegistryRecords.h"
#include "run/ModStack.h"
#include "run/ScannedPackage.h"

#include <optional>

namespace kindrel {

InstallStart::InstallStart(FileSystem &files, Dialogs &dialogs, Processes &processes,
                           std::FILE *log)
    : files_(files), dialogs_(dialogs), processes_(processes), log_(log),
      guard_(files, dialogs, log), manager_(files, dialogs), actions_(manager_) {}

bool InstallStart::RecoverOwnJournal(const std::string &programPath, const std::string &language) {
  return guard_.RecoverOwnJournal(programPath, language);
}

bool InstallStart::Load(const std::string &programPath) {
  manager_.FileName = programPath;
  manager_.ExeName = programPath;
  const bool loaded = manager_.LoadData();
  manager_.SelfDelete = false;
  return loaded;
}

InstallerCheck::Result InstallStart::CheckDigest() {
  damage_.clear();
  if (manager_.Installator)
    return InstallerCheck::Run(files_, actions_.digest, manager_.FileName);
  ScannedPackage scan(files_, dialogs_);
  if (!scan.Load(manager_.FileName)) {
    damage_ = scan.Manager().PackageError;
    return InstallerCheck::Result::Differs;
  }
  const UndoSeals::Verdict verdict = scan.Manager().CheckSeals();
  damage_ = verdict.Holds() ? "" : verdict.Text();
  if (!verdict.sealed)
    return InstallerCheck::Result::Missing;
  return verdict.Holds() ? InstallerCheck::Result::Holds : InstallerCheck::Result::Differs;
}

void InstallStart::Box(MainPhrase phrase) {
  dialogs_.MessageBox("", MainPhraseText(manager_.CurrentLanguage(), phrase), MessageIcon::Error,
                      MessageButtons::Ok, true);
}

void InstallStart::Record(RegistryRecords &records) {
  records_ = &records;
  // Only a San Andreas archive gets the marker: a Vice City or GTA IV main
  // archive must never receive a San Andreas header.
  records.MarkArchive = [this](const std::string &archive) {
    return ImgVersionProbe::Probe(files_, archive) == ImgVersionProbe::Version::SA &&
           ImgArchiveSA::WriteMetka(files_, archive);
  };
  records.OnNote = [this](const std::string &text) {
    if (log_)
      std::fprintf(log_, "kindrel: %s\n", text.c_str());
  };
  manager_.OnSetAccount = [&records](TVxLangSource *sender, std::string &wPath,
                                     std::string &wData) {
    records.koActionManagerSetAccount(sender, wPath, wData);
  };
}

std::string InstallStart::FolderRefusal(const std::string &language, const std::string &gamePath) {
  if (!GameFolder::NamesABackslash(gamePath))
    return {};
  std::string text = "this path holds a \"\\\", which the program reads as a folder separator; "
                     "rename the folder without it";
  if (language == "RU")
    text = "в этом пути есть «\\», который программа читает как разделитель папок; "
           "переименуйте папку без него";
  else if (language == "DE")
    text = "dieser Pfad enthält ein „\\“, das das Programm als Ordnertrenner liest; "
           "benennen Sie den Ordner ohne es um";
  return text;
}

InstallStart::Outcome InstallStart::Run() {
  recordFailure_.clear();
  if (const std::string refusal = FolderRefusal(manager_.CurrentLanguage(), manager_.GamePath());
      !refusal.empty()) {
    // The manager's folder ends in the separator it adds; people named none.
    const std::string game = manager_.GamePath();
    dialogs_.MessageBox("", game.substr(0, game.find_last_not_of("\\/") + 1) + ": " + refusal,
                        MessageIcon::Error, MessageButtons::Ok, true);
    return Outcome::Refused;
  }
  const bool installer = manager_.Installator;
  const GameOfId gameOfMod = Game();
  if (processes_.IsRunning(gameOfMod.Program())) {
    Box(installer ? MainPhrase::FinishGameToInstall : MainPhrase::FinishGameToRemove);
    return Outcome::Refused;
  }
  // The folder as the manager holds it, with its separator.
  const std::string game = manager_.GamePath();
  const bool automatic = manager_.AutoInstall;
  if (automatic && !files_.FileExists(game + gameOfMod.Program())) {
    dialogs_.MessageBox("", gameOfMod.FolderLacksGameText(manager_.CurrentLanguage()),
                        MessageIcon::Error, MessageButtons::Ok, true);
    return Outcome::Refused;
  }
  // One run per folder, and whatever an interrupted run left is undone
  // first.
  if (automatic && !guard_.Lock(game, manager_.CurrentLanguage()))
    return Outcome::Refused;
  std::optional<ModStack> stack;
  if (automatic) {
    stack.emplace(files_, dialogs_, game, manager_.CurrentLanguage(), log_);
    stack->Recover();
  }
  const std::string wanted =
      GameFolder::UninstallerPath(game, std::string(PackagePath::FileNameOf(manager_.FileName)),
                                  manager_.DataConfig.ReadString("RPM", "REPLASE_MODEL_NAME", ""));
  ModStack::Uninstaller kind = ModStack::Uninstaller::Fresh;
  manager_.UninstallerPath =
      stack && installer ? stack->UninstallerFor(wanted, manager_.ModIdentity(), kind) : wanted;
  if (!stack || !installer)
    kind =
        files_.FileExists(wanted) ? ModStack::Uninstaller::Unlisted : ModStack::Uninstaller::Fresh;
  // A reinstall writes beside the uninstaller of the earlier install; an
  // unlisted one is kept as it is and the new records only serve the
  // rollback.
  manager_.CreatingBacup = kind == ModStack::Uninstaller::Fresh;
  manager_.DropReinstallJournal = kind != ModStack::Uninstaller::Reinstall;
  if (!guard_.BeforeStart(manager_)) {
    guard_.Unlock();
    return Outcome::Refused;
  }
  if (stack && installer && kind != ModStack::Uninstaller::Unlisted &&
      !stack->BeginInstall(manager_.JournalPath(),
                           kind == ModStack::Uninstaller::Reinstall ? manager_.UninstallerPath : "",
                           manager_.ModIdentity())) {
    dialogs_.MessageBox("",
                        GameFolder::OwnFolder(game) + ModLedger::FileName +
                            ": cannot be written (error " + std::to_string(LastSystemError()) + ")",
                        MessageIcon::Error, MessageButtons::Ok, true);
    guard_.AfterStart(manager_);
    return Outcome::Refused;
  }
  // An uninstaller whose removal a crashed run completed has nothing left
  // to do but go.
  const bool removedAlready =
      stack && !installer && !stack->BeginRemoval(manager_, manager_.FileName);
  if (removedAlready)
    manager_.OnUndoRecord = [](const PackageReader::FoundRecord &) { return false; };

  // The rollback of a failed install is a removal of the mod on top: it
  // notes its progress, so that a rollback cut short is resumed, not redone.
  manager_.OnRollback = [&] {
    guard_.RollbackBegins(manager_);
    if (stack && installer)
      stack->BeginRollback(manager_);
  };
  bool finished = false;
  auto onFinish = manager_.OnFinish;
  manager_.OnFinish = [&](TVxLangSource *sender) {
    finished = true;
    if (onFinish)
      onFinish(sender);
  };
  if (OnStarting)
    OnStarting();
  const bool complete = manager_.Start();
  manager_.OnFinish = onFinish;
  manager_.OnRollback = nullptr;
  manager_.OnUndoRecord = nullptr;
  manager_.OnBytesBack = nullptr;
  manager_.ResumeBytesBack = false;
  // A removal that could not put everything back keeps its uninstaller,
  // to be run again.
  const bool removalFailed = !installer && manager_.UndoStepFailed;
  // A rollback that could not end keeps its uninstaller, listed, for the
  // next run to undo.
  const bool rollbackLeft = manager_.RollbackStarted && files_.FileExists(manager_.JournalPath());
  if (stack && installer && manager_.RollbackStarted)
    stack->EndRemoval(!rollbackLeft);
  if (stack && installer && !rollbackLeft)
    stack->EndInstall(finished && !manager_.RollbackStarted);
  else if (stack && !installer)
    stack->EndRemoval(finished && complete && !removalFailed);
  guard_.AfterStart(manager_);
  if (!finished)
    return Outcome::NotBegun;
  if (manager_.RollbackStarted || removalFailed)
    return Outcome::RolledBack;
  // Without undo records nothing could be rolled back.
  if (!complete)
    return Outcome::Stopped;
  // A removal that ran to its end takes its own file away.
  manager_.SelfDelete = true;
  // The records are no part of the install: a failure is told, not failed.
  if (records_ && automatic)
    recordFailure_ = installer ? records_->SaveModInfo(Description ? Description() : "")
                               : records_->RemoveModRecord();
  return Outcome::Finished;
}

} // namespace kindrel
