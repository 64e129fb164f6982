/*
 * Gives each action its access to the manager's package reader and uninstaller journal: reads that
 * count progress and reads that do not, size checks, seeks, and the protocol for undo records. A
 * change is recorded with MarkUndo, then BeginUndoRecord, WriteUndo and CommitUndoRecord. A failed
 * write calls AbandonUndoRecord, and CutUndoBack drops records whose change was not made.
 * ReportFailure sets the manager's RollbackStarted and ActionFailed flags, which the manager's
 * Start loop answers with a rollback. Every protected call dereferences actionManager_, so an
 * action must be bound before it reads or writes.
 */
#include "TVxAction.h"

#include "SystemErrorWords.h"

#include "LittleEndian.h"
#include "RecordLayout.h"
#include "TVxActionManager.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

// A null manager is stored, and the method returns without copying OnError or registering the
// action.
void TVxAction::ActionManager(TVxActionManager *manager) {
  actionManager_ = manager;
  if (!manager)
    return;
  OnError = manager->OnError;
  if (IdSimbo() == 'V')
    manager->AddAction(this, true);
  else if (IdSimbo() == 'N')
    manager->AddAction(this, false);
}

void TVxAction::GetData(uint8_t *dest) {
  if (DataStream.Size() != 0)
    std::memcpy(dest, DataStream.Bytes().data(), DataStream.Size());
}

uint32_t TVxAction::GetDataSize() {
  return uint32_t(DataStream.Size());
}

uint8_t TVxAction::IdSimbo() const {
  // An empty ComponentID yields 0, which matches neither 'V' nor 'N', so ActionManager registers
  // such an action nowhere.
  return componentID_.empty() ? 0 : uint8_t(componentID_[0]);
}

uint32_t TVxAction::IdNum() const {
  // Digits are read from index 1 up to the first non-digit: "N12a" gives 12, while "N" or "Nx"
  // gives 0.
  uint32_t number = 0;
  for (size_t i = 1; i < componentID_.size() && componentID_[i] >= '0' && componentID_[i] <= '9';
       ++i)
    number = number * 10 + uint32_t(componentID_[i] - '0');
  return number;
}

bool TVxAction::ReadPackage(void *buffer, uint32_t n) {
  // Progress counts the bytes that actually arrived, so a short read still advances it by that
  // much.
  const size_t count = actionManager_->package_.Read(buffer, n);
  actionManager_->AddProgress(int64_t(count));
  return count == n;
}

size_t TVxAction::CopyPackage(File &target, uint32_t n) {
  const size_t count = actionManager_->package_.CopyTo(target, n);
  actionManager_->AddProgress(int64_t(count));
  return count;
}

bool TVxAction::SkipPackage(uint64_t n) {
  // The buffer is capped at 0x10000 bytes whatever n is. n = 150000 reads 65536, 65536, then 18928
  // bytes. n = 0 allocates nothing and returns true.
  std::vector<uint8_t> chunk(size_t(std::min<uint64_t>(n, 0x10000)));
  while (n > 0) {
    const auto part = uint32_t(std::min<uint64_t>(n, chunk.size()));
    if (!ReadPackage(chunk.data(), part))
      return false;
    n -= part;
  }
  return true;
}

bool TVxAction::ScanPackage(void *buffer, uint32_t n) {
  // Unlike ReadPackage, nothing is added to progress: RunStepsReversed seeks back and reads these
  // bodies again when it carries them out.
  return actionManager_->package_.Read(buffer, n) == n;
}

bool TVxAction::PassPackage(uint64_t n) {
  return actionManager_->package_.Pass(n);
}

size_t TVxAction::ReadInfo(void *buffer, size_t n) {
  return actionManager_->package_.Read(buffer, n);
}

bool TVxAction::FitsPackage(uint64_t n, const std::string &what) {
  return actionManager_->package_.Fits(n, what);
}

bool TVxAction::FitsInfoText(uint64_t n, const std::string &what) {
  return actionManager_->package_.FitsText(n, RecordLayout::MaxInfoTextSize, what);
}

int64_t TVxAction::PackagePosition() const {
  return actionManager_->package_.Position();
}

bool TVxAction::SeekPackage(int64_t offset) {
  return actionManager_->package_.Seek(offset);
}

int64_t TVxAction::PackageRemaining() const {
  return actionManager_->package_.Remaining();
}

bool TVxAction::PackageEnded() const {
  return actionManager_->package_.ShortRead();
}

bool TVxAction::UndoCondition() const {
  return actionManager_->UninstallerCondition();
}

bool TVxAction::FailureIsReported() const {
  // Asked where a step failed: an uninstaller's step is not reported, but
  // its removal is not whole.
  NoteUndoFailure();
  // NoteUndoFailure runs on every call, even when the answer is false, so an automatic uninstall
  // remembers the failed step in UndoStepFailed.
  return UndoCondition() && !actionManager_->RollbackStarted;
}

void TVxAction::NoteUndoFailure() const {
  // Only an automatic run that is not an installer marks UndoStepFailed.
  if (!actionManager_->Installator && actionManager_->AutoInstall)
    actionManager_->UndoStepFailed = true;
}

void TVxAction::ReportFailure(const std::string &caption, const std::string &text) {
  actionManager_->DialogsPort().MessageBox(caption, text, MessageIcon::Error, MessageButtons::Ok,
                                           true);
  if (OnError)
    OnError(this);
  // Both flags are needed, because the manager's Start rolls back only when RollbackStarted and
  // ActionFailed are set together.
  actionManager_->RollbackStarted = true;
  actionManager_->ActionFailed = true;
}

bool TVxAction::BeginUndoRecord(size_t linkIndex) {
  // The start is kept so that AbandonUndoRecord can cut the journal back to it.
  undoRecordStart_ = actionManager_->journal_.Position();
  uint8_t header[RecordLayout::RecordHeaderSize];
  // The header holds the action's kind byte, then Links[linkIndex] as a little-endian 32-bit value
  // at offset 1. Links.at throws when the index is out of range.
  header[0] = IdSimbo();
  LittleEndian::WriteU32(header + 1, uint32_t(Links.at(linkIndex)));
  return WriteUndo(header, sizeof header);
}

bool TVxAction::WriteUndo(const void *data, size_t n) {
  return actionManager_->journal_.Write(data, n);
}

void TVxAction::CommitUndoRecord() {
  // Only the count changes here, since the bytes are already in the journal. This count is what
  // the manager later passes to Seal and Complete.
  ++actionManager_->UninstallRecordCount;
}

bool TVxAction::JournalBeforeChange() {
  // When no undo records are being written there is nothing to sync, so the call succeeds.
  return !UndoCondition() || actionManager_->JournalBeforeChange();
}

void TVxAction::AbandonUndoRecord() {
  // Cut the partial record off so the uninstaller stays a readable package
  // for the rollback that follows.
  if (undoRecordStart_ >= 0)
    actionManager_->journal_.CutTo(undoRecordStart_);
  // It is reset so that a second Abandon without a new Begin does not cut again.
  undoRecordStart_ = -1;
}

int64_t TVxAction::UndoPosition() const {
  return actionManager_->journal_.Position();
}

bool TVxAction::PatchUndo(int64_t position, const void *data, size_t n) {
  return actionManager_->journal_.WriteAt(position, data, n);
}

TVxAction::UndoMark TVxAction::MarkUndo() const {
  UndoMark mark;
  // When no undo records are written or no journal is open, the mark keeps position -1, which
  // CutUndoBack ignores.
  if (UndoCondition() && actionManager_->journal_.Handle()) {
    mark.position = actionManager_->journal_.Position();
    mark.count = actionManager_->UninstallRecordCount;
  }
  return mark;
}

void TVxAction::CutUndoBack(const UndoMark &mark) {
  // The count is restored only after a successful cut.
  if (mark.position >= 0 && CutUndo(mark.position))
    actionManager_->UninstallRecordCount = mark.count;
}

bool TVxAction::CutUndo(int64_t position) {
  return actionManager_->journal_.CutTo(position);
}

bool TVxAction::WriteFileUndoRecord(const std::string &target, ShareMode share,
                                    const uint8_t *pathField) {
  // The undo gives back a file: a link the player had would come back as a
  // copy of what it led to, so the mod may not take it away.
  if (actionManager_->Files().IsLink(target)) {
    SetLastSystemError(SystemError::AccessDenied);
    return false;
  }
  auto original = actionManager_->Files().OpenRead(target, share);
  if (!original)
    return false;
  const int64_t size = original->Size();
  // The record stores the size in a 32-bit field. A file of 4 GiB or more, or one whose size
  // cannot be read (negative), is therefore refused.
  if (size < 0 || size > int64_t(UINT32_MAX)) {
    SetLastSystemError(SystemError::GeneralFailure);
    return false;
  }
  // The undo gives the file back under the name the player had: the
  // package may spell it in another letter case.
  const std::string asPacked = LittleEndian::ReadFixedText(pathField, RecordLayout::PathSize);
  const std::string spelled =
      actionManager_->Files().SpelledOnDisk(actionManager_->GamePath(), asPacked);
  uint8_t field[RecordLayout::PathSize];
  std::memcpy(field, pathField, sizeof field);
  // The path field has a fixed width. The on-disk spelling replaces the packed one only when both
  // have the same length, e.g. "Data\A.txt" for "data\a.txt", so no byte after the text moves.
  if (spelled != asPacked && spelled.size() == asPacked.size())
    std::memcpy(field, spelled.data(), spelled.size());
  // The record body is a file count of 1, the path field, the 32-bit size, then the file's bytes.
  // Once one write fails, every later write is skipped.
  uint8_t fields[4];
  bool ok = BeginUndoRecord(0);
  LittleEndian::WriteU32(fields, 1);
  ok = ok && WriteUndo(fields, 4) && WriteUndo(field, RecordLayout::PathSize);
  LittleEndian::WriteU32(fields, uint32_t(size));
  ok = ok && WriteUndo(fields, 4);
  // Exactly the size noted in the record is copied, so the record stays
  // readable even if the file changes meanwhile.
  ok = ok && actionManager_->journal_.CopyFrom(*original, size_t(size));
  if (!ok) {
    // The error is saved before the cut and set again after it, so the caller reports the write's
    // code and not one left by the cut.
    const uint32_t code = LastSystemError();
    AbandonUndoRecord();
    SetLastSystemError(code);
    return false;
  }
  CommitUndoRecord();
  return true;
}

bool TVxAction::WriteNewFileUndoRecord(const uint8_t *pathField) {
  uint8_t count[4];
  LittleEndian::WriteU32(count, 1);
  // A Links[1] record holds only the count of 1 and the path field, with no content, since undoing
  // it deletes the file.
  if (BeginUndoRecord(1) && WriteUndo(count, 4) && WriteUndo(pathField, RecordLayout::PathSize)) {
    CommitUndoRecord();
    return true;
  }
  const uint32_t code = LastSystemError();
  AbandonUndoRecord();
  SetLastSystemError(code);
  return false;
}

void TVxAction::Notice(const std::string &text) const {
  actionManager_->Notice(ComponentID(), text);
}

std::string TVxAction::Phrase(int number) const {
  return rLangPhrase(number, actionManager_->CurrentLanguage());
}

std::string TVxAction::CauseText(uint32_t code, const std::string &file, int lockedPhrase,
                                 int diskFullPhrase, int codePhrase) const {
  // Sharing and lock violations get the locked phrase with the file name. Disk full gets its own
  // phrase only when a non-zero phrase number was given.
  if (code == SystemError::SharingViolation || code == SystemError::LockViolation)
    return SystemErrorWords::WithFile(Phrase(lockedPhrase), file);
  if (code == SystemError::DiskFull && diskFullPhrase != 0)
    return SystemErrorWords::WithFile(Phrase(diskFullPhrase), file);
  return SystemErrorWords::Cause(code, file, Phrase(codePhrase), actionManager_->CurrentLanguage());
}

} // namespace kindrel
