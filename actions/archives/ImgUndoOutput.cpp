/*
 * Passes each journal output call on to the matching undo method of the action. Records are begun
 * with link index 2.
 */
#include "ImgUndoOutput.h"

#include "TVxImgAction.h"

#include "platform/SystemError.h"

namespace kindrel {

namespace {

constexpr size_t RestoreLink = 2; // Links[2]: the restore record's number

} // namespace

bool ImgUndoOutput::BeginRecord() {
  return action_.BeginUndoRecord(RestoreLink);
}

bool ImgUndoOutput::Write(const void *data, size_t n) {
  return action_.WriteUndo(data, n);
}

void ImgUndoOutput::CommitRecord() {
  action_.CommitUndoRecord();
}

void ImgUndoOutput::AbandonRecord() {
  action_.AbandonUndoRecord();
}

int64_t ImgUndoOutput::Position() {
  return action_.UndoPosition();
}

bool ImgUndoOutput::Patch(int64_t position, const void *data, size_t n) {
  return action_.PatchUndo(position, data, n);
}

bool ImgUndoOutput::BeforeChange() {
  return action_.JournalBeforeChange();
}

void ImgUndoOutput::CutBack(int64_t position) {
  // The caller's failure code is saved around CutUndo so that it survives the cut.
  const uint32_t code = LastSystemError();
  action_.CutUndo(position);
  SetLastSystemError(code);
}

} // namespace kindrel
