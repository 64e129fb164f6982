/*
 * Reads an undo body made of a file count, then for each file a header (path field, encoding byte,
 * hunk count) and its hunks, each hunk a position and two lists of length-prefixed lines. Only in
 * an auto-install run that is not writing an installer are each file's former lines put back.
 * ReadPastBody walks the same layout with ScanPackage and PassPackage and keeps nothing.
 */
#include "TVxActionRestoreLines.h"

#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

#include "platform/SystemError.h"

namespace kindrel {

TVxActionRestoreLines::TVxActionRestoreLines() {
  SetComponentID("N" + std::to_string(UndoRecordIds::RestoreLines));
}

void TVxActionRestoreLines::InstallMod() {
  TVxActionManager &manager = *ActionManager();
  uint8_t countBytes[4] = {};
  if (!ReadPackage(countBytes, 4))
    return;
  const uint32_t count = LittleEndian::ReadU32(countBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t header[RestoreLinesRecord::FileHeaderSize] = {};
    if (!ReadPackage(header, RestoreLinesRecord::FileHeaderSize))
      return;
    std::vector<TextFile::Hunk> hunks;
    // The hunk count sits right after the path field and the encoding byte.
    if (!ReadHunks(LittleEndian::ReadU32(header + TextFieldSize + 1), hunks))
      return;
    // The body is read whole even when nothing is restored, so that the package stays in step for
    // the next record.
    if (!manager.Installator && manager.AutoInstall)
      RestoreFile(Field(header, 0), header[TextFieldSize], hunks);
  }
}

bool TVxActionRestoreLines::ReadHunks(uint32_t count, std::vector<TextFile::Hunk> &hunks) {
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t header[RestoreLinesRecord::HunkHeaderSize] = {};
    if (!ReadPackage(header, RestoreLinesRecord::HunkHeaderSize))
      return false;
    TextFile::Hunk &hunk = hunks.emplace_back();
    // Hunk header: the position at 0, the count of edited lines at 4 and the count of former lines
    // at 8. The edited lines are read first.
    hunk.position = LittleEndian::ReadU32(header);
    if (!ReadLines(LittleEndian::ReadU32(header + 4), hunk.after) ||
        !ReadLines(LittleEndian::ReadU32(header + 8), hunk.before))
      return false;
  }
  return true;
}

bool TVxActionRestoreLines::ReadLines(uint32_t count, std::vector<std::string> &lines) {
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t size[4] = {};
    if (!ReadPackage(size, 4))
      return false;
    const uint32_t n = LittleEndian::ReadU32(size);
    // A damaged size must not make us allocate what the package cannot hold.
    if (!FitsPackage(n, "line size " + std::to_string(n)))
      return false;
    std::string &line = lines.emplace_back(n, '\0');
    if (!ReadPackage(line.data(), n))
      return false;
  }
  return true;
}

void TVxActionRestoreLines::RestoreFile(const std::string &path, uint8_t encoding,
                                        const std::vector<TextFile::Hunk> &hunks) {
  std::string full;
  if (!TargetPath(path, full))
    return;
  // A run killed while writing this file left its edit beside it.
  DropEditLeftBeside(full);
  // False with LoadError Success is an empty file. It is still restored, since former lines can go
  // back into it.
  if (!LoadFile(full) && LoadError != SystemError::Success)
    return;
  // Lines of another encoding can match nothing.
  if (uint8_t(LoadedFile.Encoding()) != encoding)
    return;
  bool changed = false;
  // Restore is called before the OR, so every hunk runs even after one has changed the file.
  for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk)
    changed = LoadedFile.Restore(*hunk) || changed;
  if (changed && !SaveFile(full))
    NoteUndoFailure();
}

bool TVxActionRestoreLines::ReadPastBody() {
  // Sized for a hunk header and reused for every 4-byte count.
  uint8_t bytes[RestoreLinesRecord::HunkHeaderSize] = {};
  if (!ScanPackage(bytes, 4))
    return false;
  const uint32_t files = LittleEndian::ReadU32(bytes);
  for (uint32_t i = 0; i < files; ++i) {
    // Passes the path field and the encoding byte, then reads the hunk count.
    if (!PassPackage(TextFieldSize + 1) || !ScanPackage(bytes, 4))
      return false;
    const uint32_t hunks = LittleEndian::ReadU32(bytes);
    for (uint32_t h = 0; h < hunks; ++h) {
      if (!ScanPackage(bytes, RestoreLinesRecord::HunkHeaderSize))
        return false;
      // Summed in 64 bits so that two counts near 2^32 cannot wrap.
      const uint64_t lines =
          uint64_t(LittleEndian::ReadU32(bytes + 4)) + LittleEndian::ReadU32(bytes + 8);
      for (uint64_t l = 0; l < lines; ++l) {
        uint8_t size[4] = {};
        if (!ScanPackage(size, 4) || !PassPackage(LittleEndian::ReadU32(size)))
          return false;
      }
    }
  }
  return true;
}

} // namespace kindrel
