#pragma once

#include "TMemoryStream.h"
#include "TVxLangSource.h"

#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

class TVxActionManager;

// Base of every action. An action claims the package records whose ID equals
// its ComponentID: info actions ("V...") read descriptive records at load
// time and hand them back for the uninstaller; step actions ("N...") carry
// out their records in Start and write undo records before each change.
// Actions are owned by the window, never by the manager. What an action may
// do with the package and the uninstaller goes through the protected
// operations below; the manager's reader and journal stay its own.
class TVxAction : public TVxLangSource {
public:
  static constexpr int32_t DefaultBufferSize = 0x100000;

  TVxAction() = default;
  ~TVxAction() override = default;
  TVxAction(const TVxAction &) = delete;
  TVxAction &operator=(const TVxAction &) = delete;

  // Published.
  TNotifyEvent OnError;
  TVxActionManager *ActionManager() const { return actionManager_; }
  // Binds the action: copies the manager's OnError and registers the action
  // by the first letter of its ComponentID ("V" info, "N" step, other: none).
  // Binding twice registers twice.
  void ActionManager(TVxActionManager *manager);
  const std::string &ComponentID() const { return componentID_; }

  int32_t BufferSize = DefaultBufferSize;
  TMemoryStream DataStream;
  std::vector<int32_t> Links;

  // Virtual operations, in slot order.
  virtual void InstallMod() {}
  // Reads past one record body of this action's kind without carrying it
  // out and without counting progress; false when the package ends inside
  // it. The manager finds with it where each record of an uninstaller
  // begins, so that the undo records run last to first. The default reads
  // nothing and fails: a kind that cannot be read past cannot be reversed.
  virtual bool ReadPastBody() { return false; }
  // Fills Links. Subclass constructors call it, as a base constructor cannot
  // reach the override of the class being built.
  virtual void GetLinks() {}
  virtual void ReadData() {}
  // Copies the body to keep in the uninstaller into dest (GetDataSize bytes).
  virtual void GetData(uint8_t *dest);
  // 0 leaves the action out of the uninstaller.
  virtual uint32_t GetDataSize();
  virtual void WriteToReadme() {}
  virtual bool CheckID(uint32_t /*idGame*/) { return true; }
  virtual void SetAccount(std::string /*wPath*/, std::string /*wData*/) {}
  virtual void SetLanguage() {}
  virtual void Finish() {}
  virtual std::string GetDiscriptionAction() { return {}; }

  // The first character of ComponentID as a byte ('V' or 'N'), 0 when empty.
  uint8_t IdSimbo() const;
  // The decimal number after the first character of ComponentID.
  uint32_t IdNum() const;
  void RefreshBufferSize() { BufferSize = DefaultBufferSize; }

protected:
  void SetComponentID(std::string id) { componentID_ = std::move(id); }

  // Reading the package ----------------------------------------------------

  // Reads n bytes of the package and counts them as progress. False on a
  // short read, which is also noted (PackageEnded).
  bool ReadPackage(void *buffer, uint32_t n);
  // Copies up to n bytes of the package into target (inside the kernel
  // where it can), counting them as progress; returns the count. Short: the
  // package ended (PackageEnded) or the write failed (its error).
  size_t CopyPackage(File &target, uint32_t n);
  // Reads past n bytes of the package in bounded chunks, counting progress.
  bool SkipPackage(uint64_t n);
  // For ReadPastBody: reads n bytes without counting progress, and moves
  // past n bytes without reading them. False when the package ends first.
  bool ScanPackage(void *buffer, uint32_t n);
  bool PassPackage(uint64_t n);
  // For ReadData: reads up to n bytes of the record without counting
  // progress (a load counts none); returns the count, fewer when the package
  // ended (PackageEnded).
  size_t ReadInfo(void *buffer, size_t n);
  // For a size read from a record, before anything is allocated for it:
  // true when n bytes remain. Otherwise the package is damaged, and `what`
  // (the field, its value and where it was read) goes into the load's
  // error.
  bool FitsPackage(uint64_t n, const std::string &what);
  // The same for an info text, which also holds at most
  // RecordLayout::MaxInfoTextSize bytes.
  bool FitsInfoText(uint64_t n, const std::string &what);
  // The read position, as an offset in the package's file.
  int64_t PackagePosition() const;
  // Moves the read position to an offset in the package's file, from where
  // ScanPackage reads on; false when it cannot be moved.
  bool SeekPackage(int64_t offset);
  // Bytes left before the package's trailer.
  int64_t PackageRemaining() const;
  // True once a read of the package came back short since the load began.
  bool PackageEnded() const;

  // Failures and undo records ------------------------------------------------

  // True while undo records are written: installer, automatic, new uninstaller.
  bool UndoCondition() const;
  // True when a failure now must be shown and answered by a rollback.
  // An uninstaller's step that could not put back all it holds says so:
  // the removal is then not whole.
  void NoteUndoFailure() const;
  bool FailureIsReported() const;
  // Shows the action's error box, fires OnError and sets the rollback flags.
  void ReportFailure(const std::string &caption, const std::string &text);
  // An undo record: Begin writes the header addressed to Links[linkIndex],
  // WriteUndo its body, Commit counts it. Abandon cuts a partly written
  // record off the uninstaller after a failed write.
  bool BeginUndoRecord(size_t linkIndex);
  bool WriteUndo(const void *data, size_t n);
  void CommitUndoRecord();
  void AbandonUndoRecord();
  // Called after the undo records of a change are written and before the
  // change is made: the step's first one is synced to the disk. False, with
  // the system error set, when it could not be.
  bool JournalBeforeChange();
  // The uninstaller's write position, and a write of n bytes at an earlier
  // position that leaves the position where it was (for a field of a record
  // that is only known once its change is made).
  int64_t UndoPosition() const;
  bool PatchUndo(int64_t position, const void *data, size_t n);
  // Writes a one-file copy record (Links[0]) holding the file's current
  // bytes under the given 1024-byte path field; the file is opened with
  // `share`. False with the system error set, the uninstaller left whole.
  bool WriteFileUndoRecord(const std::string &target, ShareMode share, const uint8_t *pathField);
  // Writes a one-file delete record (Links[1]) for a file that was not
  // there before: the undo deletes it again. Same failure contract.
  bool WriteNewFileUndoRecord(const uint8_t *pathField);

  // Where the uninstaller stood before a change's undo records.
  struct UndoMark {
    int64_t position = -1; // -1: no uninstaller is written
    uint32_t count = 0;
  };
  UndoMark MarkUndo() const;
  // Drops the undo records written since the mark, and their count: the
  // change they would undo was not made. Records that cannot be cut off
  // stay counted: they are whole, and undoing an unchanged file does no harm.
  void CutUndoBack(const UndoMark &mark);
  // Cuts the uninstaller back to a position of its own; false when it could
  // not be cut.
  bool CutUndo(int64_t position);

  // Phrases and notices ------------------------------------------------------

  // The phrase in the manager's current language.
  std::string Phrase(int number) const;
  // The same by the table's named numbers.
  template <PhraseNumber Number> std::string Phrase(Number number) const {
    return Phrase(static_cast<int>(number));
  }
  // Tells the manager's OnNotice what this step passed over.
  void Notice(const std::string &text) const;
  // The part of an error box that names the cause of a system error and
  // the file it met (empty: none): the locked-file phrase for 32 and 33,
  // the disk-full phrase for 112, else the reason in words and the
  // error-code phrase with the code.
  template <PhraseNumber Number>
  std::string CauseText(uint32_t code, const std::string &file, Number locked, Number diskFull,
                        Number codeText) const {
    return CauseText(code, file, static_cast<int>(locked), static_cast<int>(diskFull),
                     static_cast<int>(codeText));
  }
  // The same for an action without a disk-full phrase: 112 is named by its
  // code.
  template <PhraseNumber Number>
  std::string CauseText(uint32_t code, const std::string &file, Number locked,
                        Number codeText) const {
    return CauseText(code, file, static_cast<int>(locked), 0, static_cast<int>(codeText));
  }

private:
  // diskFullPhrase 0: none.
  std::string CauseText(uint32_t code, const std::string &file, int lockedPhrase,
                        int diskFullPhrase, int codePhrase) const;

  TVxActionManager *actionManager_ = nullptr;
  std::string componentID_;
  int64_t undoRecordStart_ = -1;
};

} // namespace kindrel
