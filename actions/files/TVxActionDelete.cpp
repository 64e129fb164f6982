/*
 * Carries out an N2 step. It reads a 32-bit count, then that many fixed-size paths. For each path,
 * when UndoCondition holds, it first writes an undo record: either the original file or a note
 * that the file was absent. It then deletes the file from the game folder or, in manual mode,
 * lists it for the readme. A failure is shown through ShowMessageErrorDelete only when
 * FailureIsReported. ReadPastBody passes the same body without acting on it. DeletePath fills
 * manualPaths_ and WriteToReadme empties it, so the readme only holds the paths gathered by an
 * earlier InstallMod.
 */
#include "TVxActionDelete.h"

#include "engine/LittleEndian.h"
#include "engine/PackagePath.h"
#include "engine/RecordLayout.h"
#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

namespace kindrel {

namespace {

// LangList takes this table, and Phrase looks each phrase up by its number, through DeletePhrase,
// within the section of the chosen language.
const std::vector<std::string> DeletePhrases = {
    "[en]",
    "1=Remove the following files from the game folder:",
    "2=Attention! If you want to be able to delete the modification, do not forget to store "
    "copies of deleted files in a safe place.",
    "3=Deleting files",
    "4=Unable to complete the deletion!",
    "5=Error!",
    "6=The previous actions will be rolled back.",
    "7=One of the files is locked by another process!",
    "8=Error code -",
    "9=Original of the replaceable file cannot be saved!",
    "10=Out of disk space!",
    "[ru]",
    "1=Удалите из папки с игрой следующие файлы:",
    "2=Внимание!Если хотите иметь возможность удалить модификацию, то не забудьте сохранить в "
    "надежное место копии удаляемых файлов.",
    "3=Удаление файлов",
    "4=Невозможно завершить операцию удаления!",
    "5=Ошибка!",
    "6= Будет произведен откат предыдущих действий.",
    "7=Один из файлов заблокирован другим процессом!",
    "8=Код ошибки -",
    "9=Не удается сохранить оригинал заменяемого файла!",
    "10=Недостаточно места на диске!",
    "[de]",
    "1=Entfernen Sie die folgenden Dateien aus dem Spiele Ordner:",
    "2=Hinweis! Um einen Mod entfernen zu konnen, speichern Sie die Kopien von geloschten "
    "Dateien an einem sicheren Ort.",
    "3=Dateien loschen",
    "4=Das Loschen kann nicht abgeschlossen werden!",
    "5=Irrung!",
    "6= Die vorangegangen Aktionen werden zuruckgesetzt.",
    "7=Eine\u00A0Datei wird von einem anderen Prozess gesperrt!",
    "8=Fehlercode-",
    "9=Das\u00A0Original\u00A0von der ersetzten Datei kann nicht gespeichert werden!",
    "10=Kein Freier Speicherplatz!",
};

// The numbers of the table above.
enum class DeletePhrase {
  Instructions = 1, // manual mode: remove these files
  KeepCopies = 2,
  Title = 3,
  DeleteNotCompleted = 4,
  Error = 5,
  RolledBack = 6,
  Locked = 7,
  ErrorCode = 8,
  OriginalNotSaved = 9,
  DiskFull = 10,
};

} // namespace

// Registers the phrase table, the component ID and the links once, at construction.
TVxActionDelete::TVxActionDelete() {
  LangList(DeletePhrases);
  SetComponentID("N2");
  GetLinks();
}

void TVxActionDelete::GetLinks() {
  Links = {1, 2};
}

// The box text is three parts joined by spaces: the not-completed phrase, the cause that CauseText
// builds from the code and file with the locked and error-code phrases, then the rollback notice.
void TVxActionDelete::ShowMessageErrorDelete(uint32_t code, const std::string &file) {
  const std::string text = Phrase(DeletePhrase::DeleteNotCompleted) + " " +
                           CauseText(code, file, DeletePhrase::Locked, DeletePhrase::ErrorCode) +
                           " " + Phrase(DeletePhrase::RolledBack);
  ReportFailure(Phrase(DeletePhrase::Error), text);
}

// Apart from its count the body is fixed-size, so all of it is passed at once. The product is
// taken in 64 bits so a large count cannot wrap; three paths pass 3 × PathSize bytes.
bool TVxActionDelete::ReadPastBody() {
  uint8_t countBytes[4] = {};
  return ScanPackage(countBytes, 4) &&
         PassPackage(uint64_t(LittleEndian::ReadU32(countBytes)) * RecordLayout::PathSize);
}

void TVxActionDelete::InstallMod() {
  uint8_t countBytes[4] = {};
  // When the count cannot be read there is nothing to do. The error reported is the end of the
  // package file, not any game file.
  if (!ReadPackage(countBytes, 4)) {
    if (FailureIsReported())
      ShowMessageErrorDelete(SystemError::HandleEof, ActionManager()->FileName);
    return;
  }
  const uint32_t count = LittleEndian::ReadU32(countBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t pathField[RecordLayout::PathSize] = {};
    // A path that cannot be read ends the step, since the fields after it can no longer be
    // located.
    if (!ReadPackage(pathField, RecordLayout::PathSize)) {
      if (FailureIsReported())
        ShowMessageErrorDelete(SystemError::HandleEof, ActionManager()->FileName);
      return;
    }
    std::string detail;
    // A failed path is reported once; the remaining paths are still
    // processed, and the rollback restores them as well.
    if (!DeletePath(pathField, detail, i) && FailureIsReported())
      ShowMessageErrorDelete(LastSystemError(), detail);
  }
}

std::string TVxActionDelete::GetDiscriptionAction() {
  return Phrase(DeletePhrase::Title);
}

// Writes the instructions, then each listed path indented by two spaces, then the reminder to keep
// copies. Clearing the list keeps a later call from repeating the paths.
void TVxActionDelete::WriteToReadme() {
  std::vector<std::string> &lines = ActionManager()->ReadmeLines;
  lines.push_back(Phrase(DeletePhrase::Instructions));
  for (const std::string &path : manualPaths_)
    lines.push_back("  " + path);
  lines.push_back(Phrase(DeletePhrase::KeepCopies));
  manualPaths_.clear();
}

bool TVxActionDelete::DeletePath(const uint8_t *pathField, std::string &detail, uint32_t index) {
  TVxActionManager &manager = *ActionManager();
  FileSystem &files = manager.Files();
  const std::string path = LittleEndian::ReadFixedText(pathField, RecordLayout::PathSize);
  // A path that is not a safe relative path is refused before anything is touched. The error is
  // InvalidName and the detail is the raw path.
  if (!PackagePath::IsSafeRelative(path)) {
    detail = path;
    SetLastSystemError(SystemError::InvalidName);
    return false;
  }
  const std::string target = manager.GamePath() + path;
  detail = target;
  // Saving comes before the manual-mode branch, so an uninstaller's records are written in both
  // modes. An existing file gets normal attributes before its original is saved with read-write
  // sharing.
  if (UndoCondition() && files.FileExists(target)) {
    files.SetAttributes(target, FileAttributes::Normal);
    if (!WriteFileUndoRecord(target, ShareMode::ReadWrite, pathField) || !JournalBeforeChange())
      return false; // an original that could not be saved is not deleted
  } else if (UndoCondition() && !WriteNewFileUndoRecord(pathField)) {
    // Nothing to put back, but the uninstaller says the file was not
    // there: a mod installed earlier that made it must not bring it back
    // while this one is installed.
    return false;
  }
  // Manual mode deletes nothing: the path is kept for the readme, and the component is marked once
  // under ALL in ManualSteps.
  if (!manager.AutoInstall) {
    manualPaths_.push_back(path);
    if (!manager.ManualSteps.ValueExists("ALL", ComponentID()))
      manager.ManualSteps.WriteString("ALL", ComponentID(), ComponentID());
    return true;
  }
  files.SetAttributes(target, FileAttributes::Normal);
  // A file that is already gone counts as done. It gets a notice naming its place in the record,
  // such as paths[2].
  if (!files.FileExists(target)) {
    Notice("paths[" + std::to_string(index) + "]: " + path + ": no such file to delete");
    return true;
  }
  return files.DeleteFile(target);
}

} // namespace kindrel
