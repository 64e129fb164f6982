#pragma once

#include "ImgArchive.h"
#include "ImgLayout.h"

#include "engine/TVxAction.h"

#include <memory>
#include <string>

namespace kindrel {

// What the six archive actions share: reading an archive step item by item,
// the undo blocks, failures, manual extraction and the import readme. The
// version actions supply the archive (OpenIMG) and their name mapping.
//
// Failures: a step whose first archive cannot be opened (or decrypted) ends
// there; the rest of its body is read past so the records after it are read
// in step, and each version says what it shows. Any other failure of an item
// (a damaged archive, a read or write error, a name the archive cannot hold,
// an unsafe path) is reported while an uninstaller is written and answered
// by a rollback; in every other mode the item is skipped silently.
class TVxImgAction : public TVxAction {
public:
  void InstallMod() override;
  void GetLinks() override;
  void ShowErrorMessageCreateUninst() {}

protected:
  enum class StepKind { Install, Delete };

  TVxImgAction(StepKind kind, const char *componentID, bool phrases);

  // Opens the archive of a step's first item. Null when it cannot be opened;
  // the version has then already said so its own way.
  virtual std::unique_ptr<ImgArchive> OpenIMG(const std::string &path,
                                              const std::string &archivePath) = 0;
  // Renames an install item's entry as the vehicle-model choice says.
  virtual void MapName(std::string &) {}

  // The name mapping of the San Andreas action: each line of DEFAULT_N3 in
  // order, with the numbered-name rule.
  void MapNameByLines(std::string &entryName) const;
  // The Vice City and IV mapping: the value of key j of DEFAULT_N3, without
  // the numbered-name rule.
  void MapNameByKeys(std::string &entryName) const;

  // The install actions' error box (no manager flag is set): the locked
  // file phrase for 32 and 33, else the error code on a line of its own.
  void ShowImportError(uint32_t code, const std::string &detail = {});
  // The plain box the delete actions show when their archive cannot be
  // opened.
  void ShowPlainError();
  // Manual mode: the import instructions with one or both tools' addresses.
  void WriteImportReadme(bool bothTools);
  // Boxes are not shown while a rollback runs.
  bool RollbackRunning() const;

private:
  enum class Outcome { Done, Failed, StepEnds };

  Outcome RunItem(const uint8_t *record, ArchiveItemRecord &item, ImgError &failure);
  Outcome Extract(const ArchiveItemRecord &item, ImgError &failure);
  bool WriteUndoBlock(const uint8_t *record, const std::string &entryName, int64_t index,
                      ImgError &failure);
  bool ReadItemData(uint8_t *buffer, size_t n);
  // Reads past the rest of a step body: data left of the current item, then
  // the items not yet read.
  void SkipRest(uint32_t items, uint64_t dataLeft);
  std::string ImportErrorText(uint32_t code, const std::string &detail) const;
  std::string SharedPhrase(int number) const;

  StepKind kind_;
  std::unique_ptr<ImgArchive> archive_;
  std::string normalPath_; // the archive path whose attributes were set
  uint64_t dataRead_ = 0;
};

} // namespace kindrel
