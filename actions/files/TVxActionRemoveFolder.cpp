/*
 * Undoes the folders an install created. InstallMod reads the N7 body and removes each safe
 * relative path, but only in an automatic uninstaller. The static MissingFolders and Body build
 * such a body for the copy action while it writes an uninstaller.
 */
#include "TVxActionRemoveFolder.h"

#include "engine/LittleEndian.h"
#include "engine/PackagePath.h"
#include "engine/RecordLayout.h"
#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

namespace kindrel {

TVxActionRemoveFolder::TVxActionRemoveFolder() {
  SetComponentID("N" + std::to_string(UndoRecordIds::RemoveFolder));
}

std::vector<std::string> TVxActionRemoveFolder::MissingFolders(const std::string &gamePath,
                                                               const std::string &filePath,
                                                               FileSystem &files) {
  std::vector<std::string> missing;
  // Each separator ends one prefix, outermost first, and inserting at the front reverses the
  // order. For "a\b\c.txt" with "a" present, "a" is skipped and "a\b" is kept. An empty prefix,
  // from a leading separator, is never tested.
  for (size_t end = filePath.find_first_of("\\/"); end != std::string::npos;
       end = filePath.find_first_of("\\/", end + 1)) {
    const std::string folder = filePath.substr(0, end);
    if (!folder.empty() && !files.DirectoryExists(gamePath + folder + "\\"))
      missing.insert(missing.begin(), folder);
  }
  return missing;
}

std::vector<uint8_t> TVxActionRemoveFolder::Body(const std::vector<std::string> &folders) {
  // The first four bytes hold the count, and each folder follows in its own PathSize field.
  std::vector<uint8_t> body(4);
  LittleEndian::WriteU32(body.data(), uint32_t(folders.size()));
  for (const std::string &folder : folders)
    LittleEndian::AppendFixedText(body, folder, RecordLayout::PathSize);
  return body;
}

void TVxActionRemoveFolder::InstallMod() {
  TVxActionManager &manager = *ActionManager();
  uint8_t countBytes[4] = {};
  if (!ReadPackage(countBytes, 4))
    return;
  const uint32_t count = LittleEndian::ReadU32(countBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t field[RecordLayout::PathSize] = {};
    if (!ReadPackage(field, RecordLayout::PathSize))
      return;
    // Only an uninstaller takes folders away; an installer holding this kind
    // reads past it.
    const std::string path = LittleEndian::ReadFixedText(field, RecordLayout::PathSize);
    // Every field is read whatever the mode, so the package is left at the end of the body even
    // when nothing is removed.
    if (!manager.Installator && manager.AutoInstall && PackagePath::IsSafeRelative(path))
      manager.Files().RemoveDirectory(manager.GamePath() + path);
  }
}

bool TVxActionRemoveFolder::ReadPastBody() {
  uint8_t countBytes[4] = {};
  return ScanPackage(countBytes, 4) &&
         PassPackage(uint64_t(LittleEndian::ReadU32(countBytes)) * RecordLayout::PathSize);
}

} // namespace kindrel
