/*
 * Loads a target text file, writes back only its edited lines, records their undo, and gives the
 * text actions their shared record reading, error box and note numbering. An action calls
 * LoadTarget (which calls LoadFile), fills LineEdits, then calls CommitEdits. LoadFile may keep
 * the previous parse: when KeepsUnchangedLoad is set and the file's bytes still equal
 * LoadedFile's, FileLines are not rebuilt. CommitEdits applies the edits through TextFile, writes
 * the undo record, then saves through a file beside the target that replaces it in one step.
 * loadIntact_ and loadedPath_ tie these together.
 */
#include "TextEditAction.h"

#include "RestoreLinesRecord.h"

#include "engine/LittleEndian.h"
#include "engine/PackagePath.h"
#include "engine/SystemErrorWords.h"
#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kindrel {

namespace {

// The text edit actions' own phrase tables carry no error texts; their error
// box is worded like the copy action's, around a sentence of its own.
const std::vector<std::string> ErrorPhrases = {
    "[en]",
    "1=Error!",
    "2=Editing of the text file cannot be completed!",
    "3=One of the files is locked by another process!",
    "4=Out of disk space!",
    "5=Error code -",
    "6=The previous actions will be rolled back",
    "[ru]",
    "1=Ошибка!",
    "2=Не удается завершить редактирование текстового файла!",
    "3=Один из файлов заблокирован другим процессом!",
    "4=Недостаточно места на диске!",
    "5=Код ошибки -",
    "6=Будет произведен откат предыдущих действий.",
    "[fr]",
    "1=Erreur!",
    "2=",
    "3=",
    "4=",
    "5=",
    "6=",
    "[de]",
    "1=Irrung",
    "2=Das Bearbeiten der Textdatei kann nicht abgeschlossen werden!",
    "3=Eine\u00A0Datei wird von einem anderen Prozess gesperrt!",
    "4=Kein Freier Speicherplatz!",
    "5=Fehlercode-",
    "6=Die vorangegangen Aktionen werden zuruckgesetzt",
};

// The numbers of the table above.
enum class ErrorPhrase {
  Error = 1,
  EditNotCompleted = 2,
  Locked = 3,
  DiskFull = 4,
  ErrorCode = 5,
  RolledBack = 6,
};

// Built on the first call and shared by every later call.
const TVxLangSource &ErrorTable() {
  static const TVxLangSource table = [] {
    TVxLangSource source;
    source.LangList(ErrorPhrases);
    return source;
  }();
  return table;
}

} // namespace

bool TextEditAction::ReadWhole(const std::string &path, bool &same) {
  FileSystem &files = ActionManager()->Files();
  // A FIFO, a device or a folder is no text file: it fails as a file that
  // cannot be read, before it is opened (opening a FIFO waits for a writer),
  // and an undo never writes into it.
  SetLastSystemError(SystemError::Success);
  LoadNotRegular = false;
  if (!files.FileExists(path)) {
    // FileExists false with no system error means the path is there but is no regular file; it is
    // then reported as AccessDenied.
    LoadNotRegular = LastSystemError() == SystemError::Success;
    LoadError = LoadNotRegular ? SystemError::AccessDenied : LastSystemError();
    return false;
  }
  auto file = files.OpenRead(path, ShareMode::Read);
  // -1 when the open failed.
  const int64_t size = file ? file->Size() : -1;
  if (size < 0) {
    LoadError = LastSystemError();
    return false;
  }
  // A file that shrank under us reads short without an error of its own.
  const auto readFailed = [this] {
    LoadError =
        LastSystemError() != SystemError::Success ? LastSystemError() : SystemError::HandleEof;
    return false;
  };
  // Pieces returns LoadedFile's total byte count; a size mismatch rules out a compare.
  same = same && LoadedFile.Pieces(pieces_) == size_t(size);
  if (same) {
    // Compared a piece at a time with the bytes LoadedFile would write.
    constexpr size_t PieceSize = 256 << 10;
    if (piece_.size() != PieceSize)
      piece_.resize(PieceSize);
    size_t at = 0;     // the piece of LoadedFile compared next
    size_t within = 0; // and how far into it
    for (size_t got = 0; same && got < size_t(size);) {
      SetLastSystemError(SystemError::Success);
      const size_t n = file->Read(piece_.data(), std::min(size_t(size) - got, PieceSize));
      if (n == 0)
        return readFailed();
      for (size_t done = 0; same && done < n;) {
        // An exhausted or empty piece moves the compare on to the next one. Equal totals keep at
        // inside pieces_.
        if (within == pieces_[at].size()) {
          ++at;
          within = 0;
          continue;
        }
        const size_t part = std::min(n - done, pieces_[at].size() - within);
        // Example: a 10-byte read against pieces of 4 and 8 bytes compares 4, moves on, compares
        // 6, and leaves within at 6 for the next read.
        same = std::memcmp(piece_.data() + done, pieces_[at].data() + within, part) == 0;
        done += part;
        within += part;
      }
      got += n;
    }
    if (same)
      return true;
    // A mismatch rewinds and reads the whole file anew.
    if (file->Seek(0, SeekOrigin::Begin) != 0) {
      LoadError = LastSystemError();
      return false;
    }
  }
  // A 0-byte file skips the loop and returns true with an empty buffer.
  readBuffer_.resize(size_t(size));
  for (size_t got = 0; got < readBuffer_.size();) {
    SetLastSystemError(SystemError::Success);
    const size_t n = file->Read(readBuffer_.data() + got, readBuffer_.size() - got);
    if (n == 0)
      return readFailed();
    got += n;
  }
  return true;
}

bool TextEditAction::LoadFile(const std::string &path) {
  LoadError = SystemError::Success;
  // The parse is reused only when allowed, when the last load is intact and when the path is the
  // same.
  bool same = KeepsUnchangedLoad && loadIntact_ && path == loadedPath_;
  if (!ReadWhole(path, same)) {
    // What a failed load leaves: no lines, and no file.
    loadIntact_ = false;
    FileEncoding = TextEncoding::None;
    FileLines.clear();
    // Counted so that state worked out from FileLines starts over.
    ++FileLinesLoads;
    LoadedFile = TextFile();
    return false;
  }
  // When the bytes were the same, FileLines and LoadedFile stay and FileLinesLoads does not
  // change.
  if (!same) {
    LoadedFile.Load(readBuffer_, FileLines);
    ++FileLinesLoads;
    loadedPath_ = path;
    loadIntact_ = true;
  }
  FileEncoding = LoadedFile.Encoding();
  return !FileLines.empty();
}

bool TextEditAction::CommitEdits(const std::string &path, const std::string &full) {
  // No edits change nothing; the load stays as it was taken apart.
  if (LineEdits.empty())
    return true;
  // Cleared first because Apply changes LoadedFile; only the success paths below set it again.
  loadIntact_ = false;
  bool changed = false;
  const std::vector<TextFile::Hunk> hunks = LoadedFile.Apply(LineEdits, changed);
  // The next record of a settings step then finds its lines without taking
  // the file apart again.
  const bool follows = KeepsUnchangedLoad && FollowEdits();
  // Lets the undo record be removed again if the file cannot be saved.
  const UndoMark mark = MarkUndo();
  // Lines set as they were change nothing, but their record still says
  // this mod set them.
  if (UndoCondition() && !hunks.empty()) {
    const std::vector<uint8_t> body = RestoreLinesRecord::Body(path, LoadedFile.Encoding(), hunks);
    if (!BeginUndoRecord(RestoreLink) || !WriteUndo(body.data(), body.size())) {
      const uint32_t code = LastSystemError();
      AbandonUndoRecord();
      // The code survives AbandonUndoRecord. Success becomes GeneralFailure so the caller always
      // sees an error.
      SetLastSystemError(code != SystemError::Success ? code : SystemError::GeneralFailure);
      return false;
    }
    CommitUndoRecord();
  }
  if (!changed) {
    loadIntact_ = follows;
    return true;
  }
  // JournalBeforeChange must succeed before SaveFile is tried. The load stays intact only for the
  // path it was read from.
  if (JournalBeforeChange() && SaveFile(full)) {
    loadIntact_ = follows && full == loadedPath_;
    return true;
  }
  // The file was left as it was and needs no undo.
  const uint32_t code = LastSystemError();
  // The file was not changed, so its undo record is cut away. The error code survives that.
  CutUndoBack(mark);
  SetLastSystemError(code);
  return false;
}

bool TextEditAction::FollowEdits() {
  // A different line count means FileLines can no longer be matched line for line.
  if (LoadedFile.LineCount() != FileLines.size())
    return false;
  // An edit with several texts, a kept line, or CR or LF in its text could change the line count,
  // so the file is taken apart again.
  for (const TextFile::LineEdit &edit : LineEdits)
    if (edit.texts.size() != 1 || edit.kept != TextFile::NoLine ||
        edit.texts.front().find_first_of("\r\n") != std::string::npos)
      return false;
  for (const TextFile::LineEdit &edit : LineEdits)
    if (edit.line < FileLines.size())
      FileLines[edit.line] = LoadedFile.Text(edit.line);
  return true;
}

bool TextEditAction::SaveFile(const std::string &path) {
  FileSystem &files = ActionManager()->Files();
  // Held while the edit is written: a file another program keeps open, or
  // a read-only one, fails here as it would on a write of its own.
  auto file = files.OpenToReplace(path, ShareMode::None);
  if (!file)
    return false;
  // Fills pieces_ with LoadedFile's bytes and returns their total.
  const size_t total = LoadedFile.Pieces(pieces_);
  const std::string edit = path + EditSuffix;
  auto written = files.Create(edit, ShareMode::None);
  if (!written)
    return false;
  // Complete only when every byte was written.
  const bool complete = written->WritePieces(pieces_.data(), pieces_.size()) == total;
  // Closes the file beside the target before it replaces the target.
  written.reset();
  if (complete && files.ReplaceFile(path, edit))
    return true;
  // The code survives the cleanup DeleteFile.
  const uint32_t code = LastSystemError();
  files.DeleteFile(edit);
  SetLastSystemError(code);
  return false;
}

void TextEditAction::DropEditLeftBeside(const std::string &path) {
  FileSystem &files = ActionManager()->Files();
  const std::string edit = path + EditSuffix;
  if (files.FileExists(edit))
    files.DeleteFile(edit);
}

bool TextEditAction::ReadRecordCount(uint32_t &count) {
  uint8_t bytes[4] = {};
  // The count is 4 bytes, little-endian. A short read is reported as HandleEof.
  if (!ReadPackage(bytes, 4)) {
    Fail(SystemError::HandleEof, ActionManager()->FileName);
    return false;
  }
  count = LittleEndian::ReadU32(bytes);
  return true;
}

bool TextEditAction::ReadRecord(uint8_t *record, size_t size) {
  if (ReadPackage(record, uint32_t(size)))
    return true;
  Fail(SystemError::HandleEof, ActionManager()->FileName);
  return false;
}

void TextEditAction::ReadPastRecords(uint64_t records, size_t size) {
  if (!PackageEnded())
    SkipPackage(records * size);
}

bool TextEditAction::ReadPastRecordList(size_t size) {
  uint8_t count[4] = {};
  // The count is widened before the multiply, so 4 billion records of a large size cannot wrap.
  return ScanPackage(count, 4) && PassPackage(uint64_t(LittleEndian::ReadU32(count)) * size);
}

TextEditAction::Target TextEditAction::LoadTarget(const std::string &path, uint64_t recordsLeft,
                                                  size_t recordSize, std::string &full) {
  if (!TargetPath(path, full))
    return Fail(SystemError::InvalidName, path) ? Target::StopStep : Target::SkipRecord;
  if (LoadFile(full)) {
    if (LoadedFile.IsText())
      return Target::Loaded;
    RecordNotice(path, "not a text file; left alone");
    return Target::SkipRecord;
  }
  // A read error gets a notice and then, depending on Fail, stops the step or skips the record.
  if (LoadError != SystemError::Success) {
    const std::string why = LoadNotRegular ? path + ": not a regular file" : std::string();
    RecordNotice(path, "cannot be read (error " + std::to_string(LoadError) + ")");
    return Fail(LoadError, full, why) ? Target::StopStep : Target::SkipRecord;
  }
  // An empty file passes over the step's remaining records without reporting anything.
  ReadPastRecords(recordsLeft, recordSize);
  return Target::StopStep;
}

void TextEditAction::RecordNotice(const std::string &path, const std::string &text) const {
  // Example: "records[3]: cfg/a.ini: not a text file; left alone".
  Notice("records[" + std::to_string(RecordIndex) + "]: " + path + ": " + text);
}

bool TextEditAction::TargetPath(const std::string &path, std::string &full) {
  if (!PackagePath::IsSafeRelative(path)) {
    SetLastSystemError(SystemError::InvalidName);
    return false;
  }
  // The path is checked as a safe relative path first, and its attributes are reset before any
  // load.
  full = ActionManager()->GamePath() + path;
  ActionManager()->Files().SetAttributes(full, FileAttributes::Normal);
  return true;
}

bool TextEditAction::Fail(uint32_t code, const std::string &file, const std::string &detail) {
  // When failures are not reported, nothing is shown and the caller skips the record.
  if (!FailureIsReported())
    return false;
  ShowErrorMessage(code, file, detail);
  return true;
}

void TextEditAction::ShowErrorMessage(uint32_t code, const std::string &file,
                                      const std::string &detail) {
  const std::string &language = ActionManager()->CurrentLanguage();
  const auto phrase = [&](ErrorPhrase n) { return ErrorTable().rLangPhrase(n, language); };
  std::string cause;
  // Sharing and lock violations, and a full disk, get their own sentence. Any other code is worded
  // by SystemErrorWords around the error-code phrase.
  if (code == SystemError::SharingViolation || code == SystemError::LockViolation)
    cause = SystemErrorWords::WithFile(phrase(ErrorPhrase::Locked), file);
  else if (code == SystemError::DiskFull)
    cause = SystemErrorWords::WithFile(phrase(ErrorPhrase::DiskFull), file);
  else
    cause = SystemErrorWords::Cause(code, file, phrase(ErrorPhrase::ErrorCode), language);
  // The body reads: the not-completed sentence, the cause, then the rollback sentence. Any detail
  // goes on its own line, and the Error phrase is the title.
  std::string text =
      phrase(ErrorPhrase::EditNotCompleted) + " " + cause + " " + phrase(ErrorPhrase::RolledBack);
  if (!detail.empty())
    text += "\n" + detail;
  ReportFailure(phrase(ErrorPhrase::Error), text);
}

int TextEditAction::NextNote(const std::string &section, const std::string &countKey) {
  TNbMemIniFile &notes = ActionManager()->ManualSteps;
  // Registers the component under ALL once. NextNote never writes the count itself.
  if (!notes.ValueExists("ALL", ComponentID()))
    notes.WriteString("ALL", ComponentID(), ComponentID());
  // Example: a stored count of "3" gives 4; a missing key gives 1.
  return notes.ValueExists(section, countKey) ? NoteCount(section, countKey) + 1 : 1;
}

int TextEditAction::NoteCount(const std::string &section, const std::string &countKey) const {
  const std::string value = ActionManager()->ManualSteps.ReadString(section, countKey, "0");
  char *end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // Only a whole decimal number from 1 to 0x7FFFFFFE counts. "12" gives 12; "12a", "-5" and ""
  // give 0.
  return end != value.c_str() && *end == '\0' && n > 0 && n < 0x7FFFFFFF ? int(n) : 0;
}

std::string TextEditAction::Field(const uint8_t *record, size_t offset) {
  return LittleEndian::ReadFixedText(record + offset, TextFieldSize);
}

void TextEditAction::PutField(uint8_t *record, size_t offset, std::string_view text) {
  // The field is built by AppendFixedText and copied into the record at offset.
  std::vector<uint8_t> field;
  LittleEndian::AppendFixedText(field, text, TextFieldSize);
  std::copy(field.begin(), field.end(), record + offset);
}

} // namespace kindrel
