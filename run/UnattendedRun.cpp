#include "UnattendedRun.h"

#include "InstallStart.h"
#include "InstallerCheck.h"
#include "MainWindowPhrases.h"
#include "ModelChoice.h"
#include "ProgramsMenu.h"

#include "engine/GameFolder.h"
#include "engine/TVxActionManager.h"

#include "records/RegistryRecords.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace kindrel {

namespace {

// Whether two folder paths (either separator) name the same folder on the
// disk, whatever links or trailing separators lead there.
bool SameFolder(std::string a, std::string b) {
  std::replace(a.begin(), a.end(), '\\', '/');
  std::replace(b.begin(), b.end(), '\\', '/');
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

UnattendedRun::UnattendedRun(FileSystem &files, Dialogs &dialogs, Processes &processes,
                             Settings settings, std::FILE *log, std::FILE *errors)
    : files_(files), dialogs_(dialogs), processes_(processes), settings_(std::move(settings)),
      log_(log), errors_(errors) {}

int UnattendedRun::Execute(const std::string &programPath, const Options &options) {
  damaged_.clear();
  InstallStart start(files_, dialogs_, processes_, errors_);
  // A failure is told where errors go.
  const auto say = [&](MainPhrase phrase) {
    const bool failed =
        phrase == MainPhrase::InstallationFailed || phrase == MainPhrase::RemovalFailed;
    std::fprintf(failed ? errors_ : log_, "%s\n", MainPhraseText(options.language, phrase).c_str());
  };
  // An uninstaller that an interrupted run left half-written is the journal
  // of that run: started, it undoes the run, whatever its torn end says.
  if (start.RecoverOwnJournal(programPath, options.language)) {
    say(MainPhrase::Removed);
    return Installed;
  }
  TVxActionManager &manager = start.Manager();
  ActionSet &actions = start.Actions();
  manager.SiteUrl = settings_.SiteUrl;
  manager.ImgArchiveKey = settings_.ImgArchiveKey;
  const bool loaded = start.Load(programPath);
  // Nothing is written for a package that is not whole.
  std::string damage = manager.PackageError;
  // What a package that begins inside the program holds is no evidence.
  if (manager.PackageOffset != 0 && manager.PackageOffset < options.imageEnd)
    damage = "its package begins at byte " + std::to_string(manager.PackageOffset) +
             ", inside the program, which ends at byte " + std::to_string(options.imageEnd);
  else if (loaded && actions.modDescription.GetDataSize() == 0)
    damage = "it holds no mod description (V1)";
  if (!damage.empty()) {
    damaged_ = InstallerCheck::DamagedText(options.language, programPath);
    std::fprintf(errors_, "kindrel: %s\nkindrel: the installer is damaged: %s\n", damaged_.c_str(),
                 damage.c_str());
    return CouldNotStart;
  }
  // Before anything is written anywhere, the account included: a damaged
  // installer would write damaged data into the game.
  switch (start.CheckDigest()) {
  case InstallerCheck::Result::Differs:
    if (!manager.Installator) {
      damaged_ = InstallerCheck::DamagedUninstallerText(options.language, programPath);
      std::fprintf(errors_, "kindrel: %s\nkindrel: %s\n", damaged_.c_str(), start.Damage().c_str());
      return CouldNotStart;
    }
    damaged_ = InstallerCheck::DamagedText(options.language, programPath);
    std::fprintf(errors_, "kindrel: %s\nkindrel: its digest does not match its bytes\n",
                 damaged_.c_str());
    return CouldNotStart;
  case InstallerCheck::Result::Missing:
    // Uninstallers written before they were sealed carry none.
    if (manager.Installator && options.notice)
      options.notice(InstallerCheck::NoDigest);
    break;
  case InstallerCheck::Result::Holds:
    break;
  }
  manager.CurrentLanguage(options.language);
  const bool installer = manager.Installator;
  installer_ = installer;
  actions.replaseModel.RegistryPort = options.registry;
  if (!options.model.empty()) {
    const std::string wrong = ModelChoice::Apply(actions.replaseModel, options.model);
    if (!wrong.empty()) {
      std::fprintf(errors_, "kindrel: %s\n", wrong.c_str());
      return CouldNotStart;
    }
  }

  std::string gameDir = options.gameDir;
  if (!installer) {
    // An uninstaller removes its mod from the game folder it sits in: the
    // folder it was installed into may since have been copied or moved, and
    // the path it recorded is outside input.
    const std::string own = GameFolder::OfUninstaller(programPath);
    if (own.empty()) {
      std::fprintf(errors_,
                   "kindrel: %s: an uninstaller removes its mod from the game folder whose "
                   "Fennwick folder it sits in, and this one sits in no such folder\n",
                   programPath.c_str());
      return CouldNotStart;
    }
    if (!gameDir.empty() && !SameFolder(gameDir, own)) {
      std::fprintf(errors_,
                   "kindrel: this uninstaller removes its mod from the game folder it sits in, "
                   "%s, not from %s\n",
                   own.c_str(), gameDir.c_str());
      return CouldNotStart;
    }
    gameDir = own;
  }
  if (gameDir.empty()) {
    std::fprintf(errors_, "kindrel: no game folder given (--game-dir DIR)\n");
    return CouldNotStart;
  }
  // Before the records are touched; the run itself refuses it too.
  if (const std::string refusal = InstallStart::FolderRefusal(options.language, gameDir);
      !refusal.empty()) {
    std::fprintf(errors_, "kindrel: %s: %s\n", gameDir.c_str(), refusal.c_str());
    return CouldNotStart;
  }
  if (!files_.DirectoryExists(gameDir)) {
    std::fprintf(errors_, "kindrel: %s: no such folder\n", gameDir.c_str());
    return CouldNotStart;
  }
  manager.AutoInstall = !(installer && options.manual);
  // The account handler runs before the lock is taken: a fresh game copy's
  // stale "Fennwick" folder, which holds the lock file, goes as a whole.
  std::optional<RegistryRecords> records;
  if (options.registry && options.shell) {
    records.emplace(*options.registry, *options.shell, manager);
    start.Record(*records);
    start.Description = [&actions] { return actions.modDescription.Description(); };
  }
  manager.GamePath(gameDir);
  gamePath_ = manager.GamePath();
  manager.OnNotice = options.notice;
  manager.OnStepStart = options.stepStart;
  if (options.progressProbe)
    manager.OnProgress = [&](TVxLangSource *) { options.progressProbe(manager.Progress); };
  start.OnStarting = [&] { uninstallerPath_ = installer ? manager.UninstallerPath : programPath; };

  switch (start.Run()) {
  case InstallStart::Outcome::Refused:
    return CouldNotStart;
  case InstallStart::Outcome::NotBegun:
    std::fprintf(errors_, "kindrel: the run could not start\n");
    return CouldNotStart;
  case InstallStart::Outcome::RolledBack:
    say(installer ? MainPhrase::InstallationFailed : MainPhrase::RemovalFailed);
    return RolledBack;
  case InstallStart::Outcome::Stopped:
    // Without undo records nothing could be rolled back: say where it stopped.
    std::fprintf(errors_, "kindrel: %s\n", manager.PackageError.c_str());
    return RolledBack;
  case InstallStart::Outcome::Finished:
    break;
  }
  // A removal takes the uninstaller's launcher in the applications menu
  // with it, as the window's does.
  if (!installer && records &&
      !ProgramsMenu(*options.shell, files_)
           .DeleteLauncher(records->GetCurrentAccount(RegistryRecords::GameName), programPath))
    std::fprintf(stderr, "kindrel: the uninstaller's launcher in the applications menu stays\n");
  if (!start.RecordFailure().empty())
    std::fprintf(stderr, "kindrel: the mod %s: %s\n",
                 installer ? "is installed but not recorded" : "is removed but its record stays",
                 start.RecordFailure().c_str());
  say(installer ? MainPhrase::Installed : MainPhrase::Removed);
  return Installed;
}

} // namespace kindrel
