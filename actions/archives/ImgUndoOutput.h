#pragma once

#include "ImgUndoJournal.h"

namespace kindrel {

class TVxImgAction;

// Writes an archive action's restore records to the uninstaller the action's
// manager is writing (record number Links[2]).
class ImgUndoOutput : public ImgUndoJournal::Output {
public:
  explicit ImgUndoOutput(TVxImgAction &action) : action_(action) {}

  bool BeginRecord() override;
  bool Write(const void *data, size_t n) override;
  void CommitRecord() override;
  void AbandonRecord() override;
  int64_t Position() override;
  bool Patch(int64_t position, const void *data, size_t n) override;
  void CutBack(int64_t position) override;
  bool BeforeChange() override;

private:
  TVxImgAction &action_;
};

} // namespace kindrel
