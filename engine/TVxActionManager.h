#pragma once

#include "InstallerDigest.h"
#include "PackageReader.h"
#include "TNbMemIniFile.h"
#include "TVxLangSource.h"
#include "UndoSeals.h"
#include "UninstallerJournal.h"

#include "platform/Dialogs.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

class TVxAction;

// Drives an installation: finds the package in the program's own file, hands
// the info records to their actions (LoadData) and runs the step records in
// file order (Start), writing an uninstaller while it installs and rolling
// back from it when a step fails. Runs on the UI thread; the window learns of
// progress, failures and the end through the events. Does not own the actions.
// Reading the package is a PackageReader's work and writing the uninstaller
// an UninstallerJournal's; the manager owns both and runs the sequence.
class TVxActionManager : public TVxLangSource {
public:
  using TSetAccountEvent =
      std::function<void(TVxLangSource *sender, std::string &wPath, std::string &wData)>;

  TVxActionManager(FileSystem &files, Dialogs &dialogs);
  // In uninstall mode with SelfDelete set, deletes the running program's file.
  ~TVxActionManager() override;
  TVxActionManager(const TVxActionManager &) = delete;
  TVxActionManager &operator=(const TVxActionManager &) = delete;

  // Published --------------------------------------------------------------
  std::string FileName;
  const std::string &CurrentLanguage() const { return currentLanguage_; }
  // A changed value is stored and every info action gets SetLanguage.
  void CurrentLanguage(const std::string &language);
  const std::string &GamePath() const { return gamePath_; }
  // A non-empty value gets a trailing backslash, then OnSetAccount fires and
  // every info action gets SetAccount with what the handler left.
  void GamePath(const std::string &path);
  bool AutoInstall = false;
  TNotifyEvent OnError;
  TNotifyEvent OnFinish;
  TNotifyEvent OnProgress;
  TSetAccountEvent OnSetAccount;
  // What a run passes over without a word: a search that matched nothing,
  // a file or an archive entry to remove that is not there. The text names
  // the step ("steps[2] (N5) records[0]: ..."); a plan lists them.
  std::function<void(const std::string &)> OnNotice;
  // Calls OnNotice for the step running now.
  void Notice(const std::string &id, const std::string &text) const;
  // Called as each step begins with its label ("steps[2] (N5)"), and with
  // an empty one once the steps are over (a rollback runs unlabelled).
  std::function<void(const std::string &)> OnStepStart;
  // Asked before an uninstaller's record is carried out, with its place in
  // the file; false passes it over (the caller has put back or handed on
  // what it holds).
  std::function<bool(const PackageReader::FoundRecord &)> OnUndoRecord;
  // Asked before an uninstaller's archive record puts the bytes of the
  // archive back as they were (rather than its entry by name); false stops
  // it. A run that dies half-way must do the same again: the archive then
  // no longer shows what the change left.
  std::function<bool()> OnBytesBack;
  // Called as a failed install's rollback begins, its uninstaller whole:
  // from here a run that dies must be undone by the next one, not taken
  // for a finished install.
  std::function<void()> OnRollback;
  // The record about to run was putting bytes back when a run died: it
  // does so again without asking whether the archive is as the change left it.
  bool ResumeBytesBack = false;

  // State ----------------------------------------------------------------
  bool Installator = true;
  std::vector<TVxAction *> InfoActions;
  std::vector<TVxAction *> StepActions;
  // The open package, or null; owned by the manager's reader.
  File *PackageHandle() const { return package_.Handle(); }
  uint32_t PackageOffset = 0;
  int64_t PackageEnd = 0;
  uint32_t InfoCount = 0;
  uint32_t StepCount = 0;
  int64_t Progress = 0;
  int64_t ProgressMax = 0;
  uint32_t IdMod = 0;
  uint32_t IdGame = 0;
  bool Publish = false;
  bool CreatingBacup = false;
  std::string UninstallerPath;
  // The uninstaller being written, or null; owned by the manager's journal.
  File *UninstallerHandle() const { return journal_.Handle(); }
  uint32_t UninstallRecordCount = 0;
  bool RollbackStarted = false;
  // An uninstaller's step could not put back all it holds (its last Start).
  bool UndoStepFailed = false;
  bool ActionFailed = false;
  bool SelfDelete = true;
  // A reinstall's temporary uninstaller goes once the reinstall succeeded,
  // unless the caller keeps it as the mod's new uninstaller.
  bool DropReinstallJournal = true;
  // Held in memory only: files of these names in the current folder are
  // nobody's instructions to this installer.
  TNbMemIniFile DataConfig{""};
  TNbMemIniFile ManualSteps{""};
  std::vector<std::string> ReadmeLines;
  std::string Separator = std::string(61, '-');

  // Set by the program: its own file (the manual-mode folder is named after
  // it and an uninstaller deletes it) and the site's base address.
  std::string ExeName;
  std::string SiteUrl;
  // The key of encrypted GTA IV archives, from the settings; none when the
  // settings hold none.
  std::optional<std::array<uint8_t, 32>> ImgArchiveKey;
  // Whether a read of the package came back short since the last load
  // began: the package is damaged.
  bool PackageShortRead() const { return package_.ShortRead(); }
  // Why the last LoadData or Start stopped reading the package; empty if not.
  std::string PackageError;
  // The digest the loaded file carries of itself ("V9"), and where its value
  // lies; -1 when it carries none. An uninstaller's is zeros until the
  // install that wrote it ended.
  int64_t CarriedDigestAt = -1;
  InstallerDigest::Value CarriedDigest{};

  FileSystem &Files() { return files_; }
  Dialogs &DialogsPort() { return dialogs_; }

  // Operations -----------------------------------------------------------
  void AddAction(TVxAction *action, bool info);
  // Opens FileName's package and notes PackageOffset (what the trailer said,
  // even when it is refused) and PackageEnd. False when there is none.
  bool ReadOffset();
  // Hands every info record to its actions. False when there is no package
  // or it is damaged (PackageError says why); records read so far stay read.
  bool LoadData();
  // After LoadData: the step records of the file, each found by its header,
  // as far as they are whole; wholeEnd is where the last whole one ends.
  std::vector<PackageReader::FoundRecord> ScanSteps(int64_t &wholeEnd);
  // After LoadData of an uninstaller: its step records against the seals
  // and the digest the install wrote into it. Reads the whole file.
  UndoSeals::Verdict CheckSeals();
  // The identity of the mod as its uninstaller would record it: the same
  // for every install of the same mod with the same choices.
  std::string ModIdentity() const { return UninstallerJournal::InfoIdentity(InfoActions); }
  // Runs the step records; an uninstaller's (and a rollback's) last to
  // first. False when the run could not start or the package turned out
  // damaged; a rolled-back run still returns true and leaves RollbackStarted
  // set.
  bool Start();
  // Size of the file (others may read meanwhile), 0 if it cannot be opened.
  uint32_t FileSize(const std::string &path) { return PackageReader::FileSize(files_, path); }
  // The package read primitive: reads up to n bytes, returns the count.
  size_t ReadPackage(void *buffer, size_t n) { return package_.Read(buffer, n); }
  // Copies up to n bytes of the package into target; returns the count and
  // notes a package that ends early as ReadPackage does.
  size_t CopyPackage(File &target, size_t n) { return package_.CopyTo(target, n); }
  // Moves the read position n bytes on without reading. False, with
  // PackageShortRead() then true, when fewer than n bytes are left.
  bool PassPackage(uint64_t n) { return package_.Pass(n); }
  // Bytes left in the package before the trailer.
  int64_t PackageRemaining() { return package_.Remaining(); }
  // For a size read from a record, before anything is allocated for it:
  // true when n bytes remain. Otherwise the package is damaged: `what` (the
  // field, its value and where it was read) is kept for LoadData's error.
  bool FitsPackage(uint64_t n, const std::string &what) { return package_.Fits(n, what); }
  void AddProgress(int64_t n);
  // True while undo records are written: an automatic install with a place
  // for its uninstaller. Without CreatingBacup (an uninstaller exists from an
  // earlier install and is kept) the records go to a temporary uninstaller
  // beside it, which serves the rollback and is deleted after a success.
  bool UninstallerCondition() const {
    return Installator && AutoInstall && !UninstallerPath.empty();
  }
  // The file the undo records of this run go to.
  std::string JournalPath() const;

  // Syncs the uninstaller being written once per step, before the step's
  // first change: its first undo record is then on the disk. False when the
  // sync failed (the change must not be made).
  bool JournalBeforeChange() { return journal_.BeforeChange(); }

  using JournalState = UninstallerJournal::State;
  // For the uninstaller that an interrupted run was writing: keeps every
  // whole undo record, cuts a torn one off, and writes the step count and
  // the trailer, so the file can be run as an uninstaller. packageOffset is
  // where its program image ends. Loads the file on this manager.
  // beforeRepair runs once the file is known to be torn, before it is
  // written; refused, the file is left as it was.
  JournalState RepairJournal(const std::string &path, uint32_t packageOffset,
                             const std::function<bool()> &beforeRepair = nullptr);

  // The parts of an uninstaller, written by Start in this order: the
  // program image (the first PackageOffset bytes of FileName), the info
  // records that keep a body, and at the end the trailer. False with the
  // system error set when a write failed.
  bool WriteBaseProgramm(File &handle);
  bool WriteDataHeaderProgramm(File &handle);
  bool WriteOffsetToData(File &handle) {
    return UninstallerJournal::WriteTrailer(handle, PackageOffset);
  }
  // Completes the uninstaller of a failed run for its rollback (the step
  // count, then the trailer) and closes it.
  bool Reverse() { return journal_.Reverse(UninstallRecordCount, PackageOffset); }

  void PrepareReadme();
  void FinalizeReadme();

private:
  // The actions read the package and write their undo records through
  // their base class only.
  friend class TVxAction;

  bool StartUninstaller();
  UndoSeals::Verdict CheckSeals(int64_t stepsAt,
                                const std::vector<PackageReader::FoundRecord> &records,
                                uint32_t count);
  // Runs the step records until the last, a rollback or a damaged record.
  void RunSteps();
  // Reads past a step record's body with the first step action of its ID.
  PackageReader::BodyPass PassBody(const std::string &id);
  // Runs an uninstaller's records last to first: an install's changes are
  // undone in the reverse of the order they were made in.
  void RunStepsReversed();
  // Carries out one record whose header has been read; false when the run
  // must stop (a rollback began, or no action reads the record).
  bool RunRecord(const std::string &id, int64_t at);
  // Closes and deletes an uninstaller that could not be begun, and says so.
  void DropUninstaller();
  void ShowUninstallerError(uint32_t code);
  // The uninstaller could not be written on: said, and the run rolls back.
  void FailJournal();
  // A damaged package met by the manager itself while steps run.
  void FailRun(const std::string &reason);

  FileSystem &files_;
  Dialogs &dialogs_;
  PackageReader package_;
  UninstallerJournal journal_{files_};
  uint32_t currentStep_ = 0; // counted from 0, as a manifest's steps
  std::string StepLabel(const std::string &id) const;
  std::string currentLanguage_;
  std::string gamePath_;
};

} // namespace kindrel
