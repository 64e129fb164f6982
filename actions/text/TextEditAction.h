#pragma once

#include "TextFile.h"

#include "engine/RecordLayout.h"
#include "engine/TVxAction.h"
#include "engine/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// What the text actions share: a target text file loaded whole as lines and
// written back with only its changed lines changed, the undo record of an
// edit, the error box they show when a file fails while an uninstaller is
// written, the reading of their record lists and the numbering of their
// manual-mode notes.
class TextEditAction : public TVxAction {
public:
  // The name ending of the file an edit is written to before it replaces
  // the file.
  static constexpr const char *EditSuffix = ".kindrel-edit";

  // The width of every text field of the text actions' records.
  static constexpr size_t TextFieldSize = RecordLayout::PathSize;

  // The lines of the file loaded last, and how that file was stored: a
  // UTF-8 or UTF-16 byte-order mark selects that encoding, anything else is
  // the single-byte code page, kept byte for byte.
  std::vector<std::string> FileLines;
  // Counts the times FileLines were taken apart anew (or cleared), so that
  // what an action works out from all of them can tell when to start over.
  uint64_t FileLinesLoads = 0;
  TextEncoding FileEncoding = TextEncoding::None;
  // Why the last LoadFile could not read its file; Success when it could.
  uint32_t LoadError = 0;
  // Whether that was because the path is no regular file (a FIFO, a
  // device), which no error code tells apart.
  bool LoadNotRegular = false;

  // Loads FileLines (lines end at CR LF, LF or CR) and LoadedFile. True
  // when the file holds at least one line; false for an empty file
  // (LoadError Success) and for a file that cannot be opened or read
  // (LoadError set).
  bool LoadFile(const std::string &path);

protected:
  // Set by an action that changes neither FileLines nor LoadedFile but
  // through CommitEdits: a load that reads the very bytes its last load took
  // apart, with nothing edited since, keeps FileLines and LoadedFile as they
  // stand instead of taking them apart again (a step of records that match
  // nothing reads one file per record).
  bool KeepsUnchangedLoad = false;

  // Links index of the undo record that puts edited lines back.
  static constexpr size_t RestoreLink = 1;

  // The file LoadFile read, line by line with its bytes.
  TextFile LoadedFile;
  // What the record being carried out does to the lines of LoadedFile.
  std::vector<TextFile::LineEdit> LineEdits;

  // Applies LineEdits to LoadedFile and, when that changes its bytes,
  // writes the undo record of the recorded edits (while an uninstaller is
  // written and any were recorded) and then the file at full; path is the
  // record's path for the undo record. A file the edits leave as it was is
  // not written. False with the system error set when the undo record or
  // the file could not be written; the file is then left as it was
  // wherever possible, and so is the uninstaller.
  // The record being carried out, counted from 0, for notices.
  uint32_t RecordIndex = 0;
  // Tells the manager what this record passes over or fails on.
  void RecordNotice(const std::string &path, const std::string &text) const;

  bool CommitEdits(const std::string &path, const std::string &full);
  // Writes LoadedFile to path: to a file beside it first (EditSuffix),
  // which then takes the file's place in one step, so that a run killed at
  // any moment leaves the former file or the edited one, never a cut one.
  // False with the system error set when it could not be written; the file
  // is then as it was and the file beside it is gone.
  bool SaveFile(const std::string &path);
  // Deletes what a run killed while saving path left beside it.
  void DropEditLeftBeside(const std::string &path);

  // The record count at the start of the step body. False on a short read,
  // which is reported when failures are.
  bool ReadRecordCount(uint32_t &count);
  bool ReadRecord(uint8_t *record, size_t size);
  // Reads past the remaining records of a step that stopped early, so the
  // steps after it are read in step.
  void ReadPastRecords(uint64_t records, size_t size);
  // ReadPastBody of a body that is a record count and records of one size.
  bool ReadPastRecordList(size_t size);

  enum class Target { Loaded, SkipRecord, StopStep };
  // Finds and loads a record's target file into FileLines (full: its path).
  // A failure is reported (StopStep) or skipped (SkipRecord); an empty file
  // reads past the step's remaining records and stops it; a file that is
  // not text (an archive, say) is left alone (SkipRecord).
  Target LoadTarget(const std::string &path, uint64_t recordsLeft, size_t recordSize,
                    std::string &full);
  // The record's file in the game folder, its attributes set to normal.
  // False (system error 123) for a path that would leave the game folder.
  bool TargetPath(const std::string &path, std::string &full);

  // A failed record: while failures are reported, the error box, OnError and
  // the rollback flags, and true (the step stops); otherwise false (the
  // record is skipped silently and the step goes on).
  bool Fail(uint32_t code, const std::string &file = {}, const std::string &detail = {});
  void ShowErrorMessage(uint32_t code, const std::string &file, const std::string &detail);

  // Registers the step for the readme and returns the number of the next
  // note under countKey in section (1 for the first).
  int NextNote(const std::string &section, const std::string &countKey);
  // The number of notes under countKey (0 when missing or not a number).
  int NoteCount(const std::string &section, const std::string &countKey) const;

  // A fixed-width text field of a record.
  static std::string Field(const uint8_t *record, size_t offset);
  static void PutField(uint8_t *record, size_t offset, std::string_view text);

private:
  // Reads path whole into readBuffer_; false with LoadError set. same:
  // whether LoadedFile may hold the file as it is; on return, whether it
  // did (readBuffer_ is then left alone).
  bool ReadWhole(const std::string &path, bool &same);

  // Brings FileLines up to LoadedFile after edits that replaced lines one
  // for one. False when the edits may have changed the number of lines: the
  // file is then taken apart anew.
  bool FollowEdits();

  std::vector<char> readBuffer_;         // a whole file read to be taken apart
  std::vector<uint8_t> piece_;           // a piece read to compare
  std::vector<std::string_view> pieces_; // LoadedFile's bytes, to write or compare
  // LoadedFile holds the bytes of loadedPath_ as this action last read or
  // wrote them, and FileLines are its lines.
  bool loadIntact_ = false;
  std::string loadedPath_;
};

} // namespace kindrel
