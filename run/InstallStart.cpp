#include "InstallStart.h"

#include "actions/archives/ImgArchiveSA.h"
#include "engine/GameFolder.h"
#include "engine/PackagePath.h"
#include "records/RegistryRecords.h"

namespace kindrel {

InstallStart::InstallStart(FileSystem &files, Dialogs &dialogs, Processes &processes,
                           std::FILE *log)
    : files_(files), dialogs_(dialogs), processes_(processes), guard_(files, dialogs, log),
      manager_(files, dialogs), actions_(manager_) {}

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

void InstallStart::Box(MainPhrase phrase) {
  dialogs_.MessageBox("", MainPhraseText(manager_.CurrentLanguage(), phrase), MessageIcon::Error,
                      MessageButtons::Ok, true);
}

void InstallStart::Record(RegistryRecords &records) {
  records_ = &records;
  records.MarkArchive = [this](const std::string &archive) {
    return ImgArchiveSA::WriteMetka(files_, archive);
  };
  manager_.OnSetAccount = [&records](TVxLangSource *sender, std::string &wPath,
                                     std::string &wData) {
    records.koActionManagerSetAccount(sender, wPath, wData);
  };
}

InstallStart::Outcome InstallStart::Run() {
  recordFailure_.clear();
  const bool installer = manager_.Installator;
  if (processes_.IsRunning(GameExe)) {
    Box(installer ? MainPhrase::FinishGameToInstall : MainPhrase::FinishGameToRemove);
    return Outcome::Refused;
  }
  // The folder as the manager holds it, with its separator.
  const std::string game = manager_.GamePath();
  const bool automatic = manager_.AutoInstall;
  if (automatic && !files_.FileExists(game + GameExe)) {
    Box(MainPhrase::FolderLacksGame);
    return Outcome::Refused;
  }
  // One run per folder, and whatever an interrupted run left is undone
  // first.
  if (automatic && !guard_.Lock(game, manager_.CurrentLanguage()))
    return Outcome::Refused;
  manager_.UninstallerPath =
      GameFolder::UninstallerPath(game, std::string(PackagePath::FileNameOf(manager_.FileName)),
                                  manager_.DataConfig.ReadString("RPM", "REPLASE_MODEL_NAME", ""));
  // An uninstaller left by an earlier install is kept, not rewritten.
  manager_.CreatingBacup = !files_.FileExists(manager_.UninstallerPath);
  if (!guard_.BeforeStart(manager_)) {
    guard_.Unlock();
    return Outcome::Refused;
  }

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
  guard_.AfterStart(manager_);
  if (!finished)
    return Outcome::NotBegun;
  if (manager_.RollbackStarted)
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
