#pragma once

#include "ImgArchive.h"
#include "ImgCipher.h"
#include "ImgLayout.h"
#include "ImgPhrases.h"
#include "ImgUndoJournal.h"
#include "ImgVersionProbe.h"

#include "engine/TVxAction.h"

#include <memory>
#include <optional>
#include <string>

namespace kindrel {

class ImgUndoOutput;

// What the six archive actions share: reading an archive step item by item,
// the undo journal, failures, manual extraction and the import readme. The
// version actions supply the archive (OpenIMG) and their name mapping.
//
// Undo: while an uninstaller is written, each item that changes an archive
// gets one restore record ("N9", ImgUndoJournal) instead of an archive step
// of its own; so does the decryption of an IV archive.
//
// Failures: while an uninstaller is written, any failure of an item (the
// archive missing, locked, not decrypting or damaged, a read or write error,
// an entry name the archive cannot hold, an unsafe path) is reported with
// the action's error box and answered by a rollback. In every other mode an
// archive that cannot be opened ends its step the version's own way (the rest
// of the body is read past so later records are read in step), and any
// other failing item is skipped silently.
class TVxImgAction : public TVxAction {
public:
  ~TVxImgAction() override;

  void InstallMod() override;
  bool ReadPastBody() override;
  void GetLinks() override;
  void ShowErrorMessageCreateUninst() {}

protected:
  enum class StepKind { Install, Delete };

  TVxImgAction(StepKind kind, const char *componentID, bool phrases);

  // Opens the archive of a step's first item without showing anything. Null
  // when it cannot be opened, with failure naming the file and the cause.
  virtual std::unique_ptr<ImgArchive>
  OpenIMG(const std::string &path, const std::string &archivePath, ImgError &failure) = 0;
  // What the version shows when its archive cannot be opened and no rollback
  // answers it.
  virtual void ShowOpenError(const ImgError &failure) = 0;
  // The text of the error box for an open failure that a rollback answers.
  virtual std::string OpenFailureText(const ImgError &failure) const;
  // Renames an install item's entry as the vehicle-model choice says.
  virtual void MapName(std::string &) {}

  // Opens the archive at path in the version the file shows (decrypting an
  // IV archive for good, journaled); a file of no known version is a
  // damaged archive. version gets what the file showed; decryptFailed
  // whether a decryption failed. Null with failure set.
  std::unique_ptr<ImgArchive> OpenByVersion(const std::string &path, const std::string &archivePath,
                                            ImgVersionProbe::Version &version, bool &decryptFailed,
                                            ImgError &failure);
  // Decrypts an IV archive for good; while an uninstaller is written the
  // encrypted bytes go to a restore record first. False with failure set.
  bool DecryptJournaled(const std::string &path, const std::string &archivePath,
                        const std::optional<ImgCipher::Key> &key, ImgError &failure);

  // The install actions' error box (no manager flag is set): the locked
  // file phrase for 32 and 33, else the error code on a line of its own.
  void ShowImportError(uint32_t code, const std::string &detail = {});
  std::string ImportErrorText(uint32_t code, const std::string &detail) const;
  // The plain box the delete actions show when their archive cannot be
  // opened.
  void ShowPlainError();
  // Manual mode: the import instructions with one or both tools' addresses.
  void WriteImportReadme(bool bothTools);
  // Boxes are not shown while a rollback runs.
  bool RollbackRunning() const;
  // The shared table's phrase, for the delete actions that have none.
  std::string SharedPhrase(ImgPhrase number) const;

private:
  friend class ImgUndoOutput;
  enum class Outcome { Done, Failed, OpenFailed, StepEnds };

  Outcome RunItem(ArchiveItemRecord &item, ImgError &failure);
  // Tells the manager what the item being carried out passes over or fails
  // on.
  void ItemNotice(const ArchiveItemRecord &item, const std::string &text) const;
  Outcome Change(ImgArchive &archive, const ArchiveItemRecord &item, int64_t index,
                 ImgError &failure);
  Outcome Extract(const ArchiveItemRecord &item, ImgError &failure);
  // Prepares the restore record of an item that is about to change the
  // archive at path. False with failure set.
  bool PrepareRecord(ImgArchive &archive, const std::string &path, const ArchiveItemRecord &item,
                     int64_t index, ImgError &failure);
  ImgUndoJournal &Journal();
  bool ReadItemData(uint8_t *buffer, size_t n);
  // Reads past the rest of a step body: data left of the current item, then
  // the items not yet read.
  void SkipRest(uint32_t items, uint64_t dataLeft);

  StepKind kind_;
  std::unique_ptr<ImgArchive> archive_;
  std::string normalPath_; // the archive path whose attributes were set
  uint64_t dataRead_ = 0;
  uint32_t itemIndex_ = 0; // counted from 0, for notices
  uint64_t keepLength_ = 0;
  bool keepKnown_ = false;
  std::unique_ptr<ImgUndoOutput> undoOutput_;
  std::unique_ptr<ImgUndoJournal> journal_;
};

} // namespace kindrel
