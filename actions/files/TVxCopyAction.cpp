/*
 * Carries out an N1 step: a 32-bit count, then for each entry a fixed header (a path and a 32-bit
 * size) followed by that many data bytes. The data is copied into the game folder or, in manual
 * mode, into the copy folder below it. InstallEntry checks the path, writes the undo records when
 * UndoCondition holds, creates missing folders, and copies the data in BufferSize chunks through
 * CopyData. The count of bytes taken from the package flows back, so a silently skipped entry can
 * still be read past. ReadPastBody walks the same layout without writing anything.
 */
#include "TVxCopyAction.h"

#include "engine/LittleEndian.h"
#include "engine/PackagePath.h"
#include "engine/RecordLayout.h"
#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

#include "TVxActionRemoveFolder.h"

#include "platform/SystemError.h"

namespace kindrel {

namespace {

const std::vector<std::string> CopyPhrases = {
    "[en]",
    "1=All contents of the folder \"Copy into the folder\" copy into the game folder confirming "
    "the replacement. If You wish to be able to remove a modification, make sure You save "
    "original copies of the replaced files safely.",
    "2=Copy into the folder",
    "3=Copying files to the game folder:",
    "4=Out of disk space!",
    "5=Error!",
    "6=One of the files is locked by another process!",
    "7=Error code -",
    "8=Original of the replaceable file cannot be saved!",
    "9=Out of disk space!",
    "10=Copying cannot be completed!",
    "11=The previous actions will be rolled back",
    "[ru]",
    "1=Все содержимое папки \"Скопировать в папку\" скопируйте в папку с игрой, если потребуется "
    "подтвердите замену. Если хотите иметь возможность удалить модификацию, то не забудьте "
    "сохранить в надежное место оригинальные копии заменяемых файлов.",
    "2=Скопировать в папку",
    "3=Копирование файлов в папку с игрой: ",
    "4=Недостаточно места на диске!",
    "5=Ошибка!",
    "6=Один из файлов заблокирован другим процессом!",
    "7=Код ошибки -",
    "8=Не удается сохранить оригинал заменяемого файла!  ",
    "9=Недостаточно места на диске!",
    "10=Не удается завершить операцию копирования!",
    "11=Будет произведен откат предыдущих действий.",
    "[fr]",
    "1=Tous le contenu du dossier \"Copier dans le dossier\" copier dans le dossier contenant le "
    "jeu en confirmant le remplacement. Si vous souhaitez avoir la possibilite d’annuler la "
    "modification, veuillez copier les fichiers initiales dans un dossier a part.",
    "2=Copier dans le dossier",
    "3=Copie des fichier dans le dossier du jeu:",
    "4=",
    "5=Erreur!",
    "6=",
    "7=",
    "8=",
    "9=",
    "10=",
    "11=",
    "[de]",
    "1=Alle Inhalte des Ordners \"Kopieren in den Ordner\" Kopieren Sie in den Spiel-Ordner den "
    "Ersatz bestaetigt. Wenn Sie in der Lage sein, die Aenderung zu entfernen, stellen Sie "
    "sicher, dass Sie die Original-Kopien ersetzten Dateien an einem sicheren Ort erhalten.",
    "2=Kopieren in den Ordner",
    "3=Kopieren von Dateien in den Spiel-Ordner:",
    "4=Kein Freier Speicherplatz!",
    "5=Irrung",
    "6=Eine\u00A0Datei wird von einem anderen Prozess gesperrt!",
    "7=Fehlercode-",
    "8=Das\u00A0Original\u00A0von der zu ersetzenden Datei kann nicht gespeichert werden!",
    "9=Kein Freier Speicherplatz!",
    "10=Kopieren kann nicht abgeschlossen werden!",
    "11=Die vorangegangen Aktionen werden zuruckgesetzt",
};

// The numbers of the table above.
enum class CopyPhrase {
  Instructions = 1, // manual mode: copy the folder's contents over the game
  CopyFolder = 2,   // the folder manual mode unpacks into
  Title = 3,
  DiskFull = 4,
  Error = 5,
  Locked = 6,
  ErrorCode = 7,
  OriginalNotSaved = 8,
  DiskFullSaving = 9,
  CopyNotCompleted = 10,
  RolledBack = 11,
};

// The result keeps the trailing separator: "a\b\c.txt" gives "a\b\". A path with no separator
// gives an empty string, which the caller takes as no folder to create.
std::string ParentFolder(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TVxCopyAction::TVxCopyAction() {
  LangList(CopyPhrases);
  SetComponentID("N1");
  GetLinks();
}

// Besides the first two values, the links include the folder-removal record kind that
// NoteNewFolders writes.
void TVxCopyAction::GetLinks() {
  Links = {1, 2, int32_t(UndoRecordIds::RemoveFolder)};
}

std::string TVxCopyAction::GetDiscriptionAction() {
  return Phrase(CopyPhrase::Title);
}

void TVxCopyAction::WriteToReadme() {
  ActionManager()->ReadmeLines.push_back(Phrase(CopyPhrase::Instructions));
}

void TVxCopyAction::ShowErrorMessageInstall(uint32_t code, const std::string &file) {
  const std::string text =
      Phrase(CopyPhrase::CopyNotCompleted) + " " +
      CauseText(code, file, CopyPhrase::Locked, CopyPhrase::DiskFull, CopyPhrase::ErrorCode) + " " +
      Phrase(CopyPhrase::RolledBack);
  ReportFailure(Phrase(CopyPhrase::Error), text);
}

void TVxCopyAction::InstallMod() {
  // BufferSize is reset here and again before each file, since CopyData shrinks it to fit the last
  // chunk of a file.
  RefreshBufferSize();
  uint8_t countBytes[4] = {};
  if (!ReadPackage(countBytes, 4)) {
    if (FailureIsReported())
      ShowErrorMessageInstall(SystemError::HandleEof, ActionManager()->FileName);
    return;
  }
  const uint32_t count = LittleEndian::ReadU32(countBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t header[RecordLayout::FileHeaderSize] = {};
    // The cause defaults to the end of the package file, which is what a header that could not be
    // read reports.
    Failure failure{SystemError::HandleEof, ActionManager()->FileName};
    uint32_t copied = 0;
    const bool headerRead = ReadPackage(header, RecordLayout::FileHeaderSize);
    if (headerRead && InstallEntry(header, copied, failure))
      continue;
    // With failures reported, the step stops at the first failing entry.
    if (FailureIsReported()) {
      ShowErrorMessageInstall(failure.code, failure.file);
      return;
    }
    // Skipped silently: read past the rest of the entry's data so the next
    // entry is read in step. A package that ended cannot be read further.
    const uint32_t size = LittleEndian::ReadU32(header + RecordLayout::PathSize);
    // What is left of the entry is its size less the bytes already taken; for a size of 5000 with
    // 2048 copied, 2952 bytes are skipped.
    if (PackageEnded() || !SkipPackage(size - copied))
      return;
  }
}

bool TVxCopyAction::InstallEntry(const uint8_t *header, uint32_t &copied, Failure &failure) {
  TVxActionManager &manager = *ActionManager();
  FileSystem &files = manager.Files();
  const std::string path = LittleEndian::ReadFixedText(header, RecordLayout::PathSize);
  const uint32_t size = LittleEndian::ReadU32(header + RecordLayout::PathSize);
  auto fail = [&failure](uint32_t code, std::string file) {
    failure = Failure{code, std::move(file)};
    return false;
  };

  if (!PackagePath::IsSafeRelative(path))
    return fail(SystemError::InvalidName, path);
  // In manual mode the file goes under the copy-folder phrase inside the game folder, keeping its
  // relative path.
  const std::string target =
      manager.AutoInstall ? manager.GamePath() + path
                          : manager.GamePath() + Phrase(CopyPhrase::CopyFolder) + "\\" + path;
  if (manager.AutoInstall)
    files.SetAttributes(target, FileAttributes::Normal);

  if (UndoCondition()) {
    // The folders go first: undone last to first, the file is deleted before
    // its folders are taken away.
    const bool saved =
        NoteNewFolders(path) &&
        (files.FileExists(target) ? WriteFileUndoRecord(target, ShareMode::None, header)
                                  : WriteNewFileUndoRecord(header)) &&
        JournalBeforeChange();
    // If any of the three saving steps fails (the folder record, the original or new-file record,
    // the journal entry), the entry stops before the target is written. It is reported with the
    // last system error on the target.
    if (!saved)
      return fail(LastSystemError(), target);
  }

  // The folder is created only when it is missing, and ForceDirectories makes every missing level
  // at once.
  const std::string folder = ParentFolder(target);
  if (!folder.empty() && !files.DirectoryExists(folder))
    files.ForceDirectories(folder);
  RefreshBufferSize();
  if (files.FileExists(target))
    files.SetAttributes(target, FileAttributes::Normal);
  // If the target already exists, its attributes are set to normal before it is created with no
  // sharing.
  auto file = files.Create(target, ShareMode::None);
  if (!file)
    return fail(LastSystemError(), target);
  // A short copy is blamed on the package when the package ended; otherwise it is blamed on the
  // target, with the system error.
  if (!CopyData(*file, size, copied))
    return PackageEnded() ? fail(SystemError::HandleEof, manager.FileName)
                          : fail(LastSystemError(), target);
  // Manual mode marks the component once under ALL in ManualSteps.
  if (!manager.AutoInstall && !manager.ManualSteps.ValueExists("ALL", ComponentID()))
    manager.ManualSteps.WriteString("ALL", ComponentID(), ComponentID());
  return true;
}

// A record is written only when the path needs new folders; with none, this succeeds without
// writing anything.
bool TVxCopyAction::NoteNewFolders(const std::string &path) {
  TVxActionManager &manager = *ActionManager();
  const std::vector<std::string> folders =
      TVxActionRemoveFolder::MissingFolders(manager.GamePath(), path, manager.Files());
  if (folders.empty())
    return true;
  const std::vector<uint8_t> body = TVxActionRemoveFolder::Body(folders);
  if (BeginUndoRecord(2) && WriteUndo(body.data(), body.size())) {
    CommitUndoRecord();
    return true;
  }
  // The error code is captured before AbandonUndoRecord and set again after it, so the caller
  // reports the write's failure.
  const uint32_t code = LastSystemError();
  AbandonUndoRecord();
  SetLastSystemError(code);
  return false;
}

bool TVxCopyAction::ReadPastBody() {
  uint8_t countBytes[4] = {};
  if (!ScanPackage(countBytes, 4))
    return false;
  // For each entry the header is scanned for its size, then that many data bytes are passed. Any
  // failure ends the walk with false.
  for (uint32_t i = LittleEndian::ReadU32(countBytes); i > 0; --i) {
    uint8_t header[RecordLayout::FileHeaderSize];
    if (!ScanPackage(header, RecordLayout::FileHeaderSize) ||
        !PassPackage(LittleEndian::ReadU32(header + RecordLayout::PathSize)))
      return false;
  }
  return true;
}

bool TVxCopyAction::CopyData(File &target, uint32_t size, uint32_t &copied) {
  // An empty file finishes without touching the package.
  bool finished = size == 0;
  while (!finished) {
    // When the rest of the file fits in one buffer, BufferSize becomes that remainder and this is
    // the last pass. With BufferSize 4096 and size 10000 the chunks are 4096, 4096 and 1808. The
    // sum is taken in 64 bits so it cannot wrap.
    if (uint64_t(BufferSize) + copied >= size) {
      BufferSize = int32_t(size - copied);
      finished = true;
    }
    // Chunk by chunk, so progress moves while a large file is copied.
    const auto chunk = uint32_t(BufferSize);
    const size_t done = CopyPackage(target, chunk);
    copied += uint32_t(done);
    // A short chunk ends the copy with false. copied still counts the bytes that did arrive, so
    // the caller can skip the rest.
    if (done != chunk)
      return false;
  }
  return true;
}

} // namespace kindrel
