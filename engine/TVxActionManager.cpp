/*
 * Drives a mod package from load to end. LoadData lets the registered info actions read the info
 * records. Start then runs the step records: forward through the step actions for an installer,
 * which also writes an uninstaller journal, or last to first for an uninstaller, after its seals
 * are checked. Actions report a failure by setting RollbackStarted and ActionFailed. Start then
 * reverses, switches FileName to the journal it just wrote, reloads it and runs it as an
 * uninstaller in a further pass of its loop. Every action reaches package_ and journal_ through
 * TVxAction's protected calls, and PackageError gathers the text of any failure.
 */
#include "TVxActionManager.h"

#include "SystemErrorWords.h"

#include "GameFolder.h"
#include "ManagerPhrases.h"
#include "PackagePath.h"
#include "ReadmeComposer.h"
#include "RecordLayout.h"
#include "TVxAction.h"
#include "UndoSeals.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <set>

namespace kindrel {

namespace {

bool EndsWithSeparator(const std::string &path) {
  // Both kinds of separator count, so GamePath leaves "C:\G\" and "C:/G/" as they are.
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

} // namespace

TVxActionManager::TVxActionManager(FileSystem &files, Dialogs &dialogs)
    : files_(files), dialogs_(dialogs) {
  LangList(ManagerPhrases::Lines());
}

TVxActionManager::~TVxActionManager() {
  // Both files are closed before the program file is deleted.
  package_.Close();
  journal_.Close();
  // An uninstaller removes itself once it has run; on POSIX a running
  // program's file can simply be unlinked.
  if (!Installator && SelfDelete && !ExeName.empty() && files_.DeleteFile(ExeName))
    journal_.RemoveFolderOf(ExeName);
}

std::string TVxActionManager::JournalPath() const {
  // A backup run writes the uninstaller at its final path. Otherwise the journal takes a suffixed
  // path beside it, which Start drops after a successful reinstall when DropReinstallJournal is
  // set.
  return CreatingBacup ? UninstallerPath : UninstallerPath + GameFolder::RollbackSuffix;
}

void TVxActionManager::CurrentLanguage(const std::string &language) {
  // Setting the same language again does not call SetLanguage on the info actions.
  if (language == currentLanguage_)
    return;
  currentLanguage_ = language;
  for (TVxAction *action : InfoActions)
    action->SetLanguage();
}

void TVxActionManager::GamePath(const std::string &path) {
  if (path.empty()) {
    gamePath_.clear();
    return;
  }
  // A trailing backslash is added when it is missing: "C:\Game" becomes "C:\Game\". wPath and
  // wData start empty, OnSetAccount may fill them, and each info action receives the same pair.
  gamePath_ = EndsWithSeparator(path) ? path : path + "\\";
  std::string wPath;
  std::string wData;
  if (OnSetAccount)
    OnSetAccount(this, wPath, wData);
  for (TVxAction *action : InfoActions)
    action->SetAccount(wPath, wData);
}

void TVxActionManager::AddAction(TVxAction *action, bool info) {
  (info ? InfoActions : StepActions).push_back(action);
}

void TVxActionManager::AddProgress(int64_t n) {
  Progress += n;
  // OnProgress fires only once ProgressMax is non-zero, and Start sets ProgressMax after the step
  // count is read.
  if (ProgressMax != 0 && OnProgress)
    OnProgress(this);
}

bool TVxActionManager::ReadOffset() {
  const bool found = package_.Open(files_, FileName);
  // PackageOffset is copied even when no package was found; PackageEnd is copied only when one
  // was.
  PackageOffset = package_.Offset();
  if (found)
    PackageEnd = package_.End();
  return found;
}

bool TVxActionManager::LoadData() {
  // Everything a previous load left is reset, because Start's rollback loads the journal into this
  // same manager.
  PackageError.clear();
  package_.ClearNotes();
  CarriedDigestAt = -1;
  CarriedDigest.fill(0);
  if (!ReadOffset()) {
    PackageError = FileName + ": no package found";
    return false;
  }
  if (!package_.ReadU32(InfoCount)) {
    PackageError = FileName + ": package ends before its info count";
    return false;
  }
  // Each info record is one action's state: a second one would overwrite the
  // first, and the uninstaller written from that state could not be read.
  std::set<std::string> seen;
  // Each header names an ID, and every info action with that ID reads the body in turn from where
  // the previous reader stopped.
  for (uint32_t i = 0; i < InfoCount; ++i) {
    const int64_t at = package_.Position();
    std::string id;
    if (package_.ReadRecordHeader(id) != RecordLayout::RecordHeaderSize) {
      PackageError = FileName + ": package ends inside the header of info record " +
                     std::to_string(i + 1) + " at offset " + std::to_string(at);
      return false;
    }
    // A repeated ID fails the whole load, and the error names the offset of the repeat.
    if (!seen.insert(id).second) {
      PackageError = FileName + ": info record " + id + " at offset " + std::to_string(at) +
                     " repeats an earlier " + id;
      return false;
    }
    bool claimed = false;
    for (TVxAction *action : InfoActions) {
      if (action->ComponentID() != id)
        continue;
      claimed = true;
      action->ReadData();
    }
    // A body without a reader cannot be skipped: its length is unknown.
    if (!claimed) {
      PackageError =
          FileName + ": no action reads record " + id + " at offset " + std::to_string(at);
      return false;
    }
    // ShortRead is checked only after all readers of the record ran. Damage, when it is set by a
    // size check such as FitsPackage, names what failed; otherwise the record simply ended early.
    if (package_.ShortRead()) {
      const std::string &damage = package_.Damage();
      PackageError =
          FileName +
          (damage.empty()
               ? ": package ends inside record " + id + " at offset " + std::to_string(at)
               : ": record " + id + " at offset " + std::to_string(at) + " is damaged: " + damage);
      return false;
    }
  }
  return true;
}

void TVxActionManager::FailRun(const std::string &reason) {
  // The reason is always kept in PackageError. The dialog and the rollback flags follow only while
  // an uninstaller is being written and no rollback has begun, so an uninstaller run or a rollback
  // ends with the text alone.
  PackageError = reason;
  if (UninstallerCondition() && !RollbackStarted) {
    const std::string &l = currentLanguage_;
    dialogs_.MessageBox(rLangPhrase(ManagerPhrase::InstallationError, l),
                        rLangPhrase(ManagerPhrase::CannotContinue, l) + " " +
                            SystemErrorWords::Cause(SystemError::HandleEof, FileName,
                                                    rLangPhrase(ManagerPhrase::ErrorCode, l), l),
                        MessageIcon::Error, MessageButtons::Ok, true);
    if (OnError)
      OnError(this);
    RollbackStarted = true;
    ActionFailed = true;
  }
}

void TVxActionManager::ShowUninstallerError(uint32_t code) {
  const std::string &l = currentLanguage_;
  // The message names the journal path, not the package.
  dialogs_.MessageBox(
      rLangPhrase(ManagerPhrase::InstallationError, l),
      rLangPhrase(ManagerPhrase::CannotContinue, l) + " " +
          rLangPhrase(ManagerPhrase::UninstallerNotCreated, l) + " " +
          SystemErrorWords::Cause(code, JournalPath(), rLangPhrase(ManagerPhrase::ErrorCode, l), l),
      MessageIcon::Error, MessageButtons::Ok, true);
}

void TVxActionManager::FailJournal() {
  // This sets the same flags as TVxAction::ReportFailure, so Start's loop rolls back.
  ShowUninstallerError(LastSystemError());
  if (OnError)
    OnError(this);
  RollbackStarted = true;
  ActionFailed = true;
}

bool TVxActionManager::StartUninstaller() {
  // A journal that could not be started needs no drop. One that started but lacks its program
  // image or data header is deleted by DropUninstaller.
  if (!journal_.Start(JournalPath())) {
    ShowUninstallerError(LastSystemError());
    return false;
  }
  if (WriteBaseProgramm(*journal_.Handle()) && WriteDataHeaderProgramm(*journal_.Handle()))
    return true;
  DropUninstaller();
  return false;
}

void TVxActionManager::DropUninstaller() {
  // Nothing was changed yet: a half-written uninstaller is of no use.
  const uint32_t code = LastSystemError();
  journal_.Close();
  journal_.Drop(JournalPath());
  ShowUninstallerError(code);
}

bool TVxActionManager::Start() {
  UndoStepFailed = false;
  for (;;) {
    // rollback is true only on passes after a failure; the first pass runs the loaded package as
    // given.
    const bool rollback = RollbackStarted && ActionFailed;
    if (rollback) {
      if (OnRollback)
        OnRollback();
      // The journal just written becomes the package, and up to three loads are tried. Installator
      // false makes it run in reverse, and SelfDelete off keeps the destructor from deleting
      // ExeName.
      FileName = JournalPath();
      SelfDelete = false;
      // The rollback is the last chance to put the folder back in this run:
      // a file that is briefly held elsewhere gets a second and third try.
      for (int attempt = 0; attempt < 3 && !LoadData(); ++attempt) {
      }
      Installator = false;
    }
    // ActionFailed is cleared so that a failure in this pass is seen fresh. RollbackStarted stays
    // set, so FailRun does not start a second rollback.
    ActionFailed = false;
    // A failed load leaves no open handle. Its PackageError is kept, or a generic one is set.
    if (!package_.Handle()) {
      if (PackageError.empty())
        PackageError = FileName + ": no package found";
      return false;
    }

    if (!AutoInstall) {
      GamePath(gamePath_ + PackagePath::NameWithoutExtension(ExeName));
      if (!files_.DirectoryExists(gamePath_))
        files_.ForceDirectories(gamePath_);
    }
    // The uninstaller is opened before any step runs, so that each change can be recorded before
    // it is made.
    if (UninstallerCondition() && !StartUninstaller())
      return false;
    if (!AutoInstall)
      PrepareReadme();

    const bool readCount = package_.ReadU32(StepCount);
    // The four count bytes are counted as progress only if they were read.
    AddProgress(readCount ? 4 : 0);
    // The journal's step count is written with the count so far, before any step runs; Seal and
    // Complete later receive the final count.
    if (UninstallerCondition() && !journal_.WriteStepCount(UninstallRecordCount)) {
      DropUninstaller();
      return false;
    }
    // For example, PackageEnd 10000 and position 104 give 9896 bytes of steps for progress to
    // count against.
    ProgressMax = PackageEnd - package_.Position();

    // A missing step count fails the run without running any step.
    if (!readCount)
      FailRun(FileName + ": package ends before its step count");
    else if (Installator)
      RunSteps();
    else
      RunStepsReversed();
    if (OnStepStart)
      OnStepStart("");
    // After a step failed, what was done is reversed, the package is closed, and the loop's next
    // pass loads the journal.
    if (RollbackStarted && ActionFailed) {
      Reverse();
      package_.Close();
      continue;
    }
    // Whatever failed without a rollback, the uninstaller is finished: the
    // changes made so far must stay removable.
    if (journal_.Handle() && (!journal_.Seal(UninstallRecordCount) ||
                              !journal_.Complete(UninstallRecordCount, PackageOffset))) {
      // An install its uninstaller cannot undo later is undone now.
      FailJournal();
      Reverse();
      package_.Close();
      continue;
    }
    // A run can end incomplete without a rollback, when PackageError was set, e.g. by FailRun
    // during an uninstall.
    const bool complete = PackageError.empty();

    if (!AutoInstall) {
      ReadmeComposer(*this).AddSteps();
      FinalizeReadme();
    }
    package_.Close();
    // A rollback that ran to its end has used its uninstaller up; a
    // reinstall's temporary uninstaller is not needed once it succeeded.
    if (rollback) {
      if (complete)
        journal_.Drop(FileName);
    } else if (UninstallerCondition() && !CreatingBacup && DropReinstallJournal) {
      journal_.Drop(JournalPath());
    }
    // Finish is called on the info actions only after a pass that did not roll back again.
    for (TVxAction *action : InfoActions)
      action->Finish();
    if (OnFinish)
      OnFinish(this);
    return complete;
  }
}

std::string TVxActionManager::StepLabel(const std::string &id) const {
  // currentStep_ is zero-based: step 2 with id "N5" gives "steps[2] (N5)".
  return "steps[" + std::to_string(currentStep_) + "] (" + id + ")";
}

void TVxActionManager::Notice(const std::string &id, const std::string &text) const {
  if (OnNotice)
    OnNotice(StepLabel(id) + " " + text);
}

bool TVxActionManager::RunRecord(const std::string &id, int64_t at) {
  // Checked before the first record ran; nothing to carry out.
  if (id == UndoSeals::SealId()) {
    // Its digest bytes are passed over. A short pass fails the run, and the result follows the
    // reader's ShortRead.
    if (!package_.Pass(InstallerDigest::Size))
      FailRun(FileName + ": package ends inside record " + id + " at offset " +
              std::to_string(at));
    return !package_.ShortRead();
  }
  bool claimed = false;
  // Every step action with this ID runs in turn. One whose CheckID rejects IdGame does nothing but
  // still counts as claimed. The loop stops as soon as a failure has started a rollback.
  for (TVxAction *action : StepActions) {
    if (action->ComponentID() != id)
      continue;
    claimed = true;
    if (action->CheckID(IdGame))
      action->InstallMod();
    if (RollbackStarted && ActionFailed)
      return false;
  }
  // A body nobody reads cannot be skipped: its length is unknown.
  if (!claimed) {
    FailRun(FileName + ": no action carries out record " + id + " at offset " + std::to_string(at));
    return false;
  }
  return true;
}

void TVxActionManager::RunSteps() {
  for (uint32_t i = 0; i < StepCount; ++i) {
    const int64_t at = package_.Position();
    std::string id;
    const size_t got = package_.ReadRecordHeader(id);
    // Header bytes count as progress even when the header is short.
    AddProgress(int64_t(got));
    if (got != RecordLayout::RecordHeaderSize) {
      FailRun(FileName + ": package ends inside the header of step record " +
              std::to_string(i + 1) + " at offset " + std::to_string(at));
      return;
    }
    // The journal is told of each step before that step's actions write undo records.
    journal_.StepBegins();
    currentStep_ = i;
    if (OnStepStart)
      OnStepStart(StepLabel(id));
    if (!RunRecord(id, at))
      return;
    if (package_.ShortRead()) {
      FailRun(FileName + ": package ends inside record " + id + " at offset " + std::to_string(at));
      return;
    }
    // After each complete step, the journal is sealed with the current record count. A failure
    // there rolls back.
    if (UninstallerCondition() && !journal_.Seal(UninstallRecordCount)) {
      FailJournal();
      return;
    }
  }
}

PackageReader::BodyPass TVxActionManager::PassBody(const std::string &id) {
  // The seal record's body is a digest of fixed size, passed over without any action.
  if (id == UndoSeals::SealId())
    return package_.Pass(InstallerDigest::Size) ? PackageReader::BodyPass::Passed
                                                : PackageReader::BodyPass::Ended;
  // Only the first step action with the ID reads past the body, since a body is read once.
  const auto reader = std::find_if(StepActions.begin(), StepActions.end(),
                                   [&](TVxAction *action) { return action->ComponentID() == id; });
  if (reader == StepActions.end())
    return PackageReader::BodyPass::NoReader;
  return (*reader)->ReadPastBody() ? PackageReader::BodyPass::Passed
                                   : PackageReader::BodyPass::Ended;
}

void TVxActionManager::RunStepsReversed() {
  int64_t wholeEnd = 0;
  const int64_t stepsAt = package_.Position();
  // Scan walks the step records from here, using PassBody to find where each one ends, and sets
  // PackageError when it stops early. records holds the ones it found.
  const std::vector<PackageReader::FoundRecord> records = package_.Scan(
      FileName, StepCount, [this](const std::string &id) { return PassBody(id); }, wholeEnd,
      PackageError);
  // Damaged originals put back would damage the game: nothing runs unless
  // every record that can be checked holds.
  const UndoSeals::Verdict seals = CheckSeals(stepsAt, records, StepCount);
  if (!seals.Holds()) {
    PackageError = FileName + ": the uninstaller is damaged, nothing was put back; " + seals.Text();
    if (AutoInstall)
      UndoStepFailed = true;
    return;
  }
  // What could be read is undone, even when the rest is damaged.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    // Each body is reached by seeking past its header from the offset Scan found, which lets the
    // records run last to first.
    if (!package_.Seek(record->at + int64_t(RecordLayout::RecordHeaderSize))) {
      PackageError = FileName + ": cannot read record " + record->id + " at offset " +
                     std::to_string(record->at);
      return;
    }
    AddProgress(int64_t(RecordLayout::RecordHeaderSize));
    // OnUndoRecord may skip a record by returning false; that record's header is still counted as
    // progress.
    if (OnUndoRecord && !OnUndoRecord(*record))
      continue;
    if (!RunRecord(record->id, record->at))
      return;
  }
}

UndoSeals::Verdict TVxActionManager::CheckSeals() {
  uint32_t count = 0;
  // Without a count, the check runs with no records against an expected count of 1, so the list
  // counts as incomplete.
  if (!package_.ReadU32(count))
    return CheckSeals(package_.Position(), {}, 1);
  const int64_t stepsAt = package_.Position();
  int64_t wholeEnd = 0;
  std::string error;
  // The scan error goes to a local string, and PackageError is not changed here.
  const std::vector<PackageReader::FoundRecord> records = package_.Scan(
      FileName, count, [this](const std::string &id) { return PassBody(id); }, wholeEnd, error);
  return CheckSeals(stepsAt, records, count);
}

UndoSeals::Verdict
TVxActionManager::CheckSeals(int64_t stepsAt, const std::vector<PackageReader::FoundRecord> &records,
                             uint32_t count) {
  // Through the handle the records are read with: the file may have been
  // renamed or deleted since it was loaded.
  File *file = package_.Handle();
  // With no open handle, a verdict naming the file as damaged is returned without reading
  // anything.
  if (!file) {
    UndoSeals::Verdict verdict;
    verdict.sealed = true;
    verdict.damaged.push_back("the file, which is not open");
    return verdict;
  }
  // records.size() == count tells Check whether every expected record was found.
  return UndoSeals::Check(*file, stepsAt, records, records.size() == count, CarriedDigestAt,
                          CarriedDigest);
}

std::vector<PackageReader::FoundRecord> TVxActionManager::ScanSteps(int64_t &wholeEnd) {
  // wholeEnd is 0 and the list is empty when the count cannot be read.
  wholeEnd = 0;
  uint32_t count = 0;
  if (!package_.ReadU32(count))
    return {};
  return package_.Scan(
      FileName, count, [this](const std::string &id) { return PassBody(id); }, wholeEnd,
      PackageError);
}

TVxActionManager::JournalState
TVxActionManager::RepairJournal(const std::string &path, uint32_t packageOffset,
                                const std::function<bool()> &beforeRepair) {
  const auto load = [this](const std::string &file) {
    // FileName is set first because LoadData opens the file named there.
    FileName = file;
    return LoadData();
  };
  return journal_.Repair(
      path, packageOffset, package_, load, [this](const std::string &id) { return PassBody(id); },
      PackageError, beforeRepair, CarriedDigestAt, CarriedDigest);
}

bool TVxActionManager::WriteBaseProgramm(File &handle) {
  return journal_.WriteProgramImage(handle, FileName, PackageOffset);
}

bool TVxActionManager::WriteDataHeaderProgramm(File &handle) {
  return journal_.WriteDataHeader(handle, InfoActions);
}

void TVxActionManager::PrepareReadme() {
  ReadmeComposer(*this).Prepare();
}

void TVxActionManager::FinalizeReadme() {
  ReadmeComposer(*this).Finalize();
}

} // namespace kindrel
