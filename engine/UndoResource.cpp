/*
 * Reads the first bytes of an uninstaller record's body to find which file, archive entry or text
 * file it puts back. Paths become keys through PathKey, so records of different mods on one
 * resource compare equal; the display name keeps the path's case.
 */
#include "UndoResource.h"

#include "LittleEndian.h"
#include "RecordLayout.h"
#include "UndoRecordIds.h"

#include <cctype>

namespace kindrel::UndoResource {

namespace {

// Offsets in the body of an archive put back.
constexpr size_t ArchiveUndoKind = RecordLayout::PathSize + 1;
// An archive body holds the archive path, one byte, the kind byte, then the entry name.
constexpr size_t ArchiveEntry = ArchiveUndoKind + 1;
constexpr uint8_t PutEntryBack = 3;
constexpr uint8_t RemoveEntry = 4;

std::string Id(uint32_t number) {
  return "N" + std::to_string(number);
}

std::string Shown(const std::string &path) {
  std::string shown = path;
  for (char &c : shown)
    c = c == '\\' ? '/' : c;
  return shown;
}

} // namespace

const char *KindName(Kind kind) {
  switch (kind) {
  case Kind::File:
    return "file";
  case Kind::Entry:
    return "entry";
  case Kind::Lines:
    return "lines";
  case Kind::Folders:
    return "folders";
  case Kind::None:
    break;
  }
  return "none";
}

std::string PathKey(const std::string &path) {
  std::string key = path;
  // For example, "Data\\A.TXT" and "data/a.txt" give the same key.
  for (char &c : key)
    c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

Resource Of(const std::string &id, const uint8_t *body, size_t size) {
  // A one-file body is a 4-byte count and then the fixed-size path. A shorter body, or a count
  // other than 1, falls through and gives Kind::None.
  const size_t pathEnd = 4 + RecordLayout::PathSize;
  // Copies, deletions and text edits of one file each, as uninstallers
  // hold them.
  const bool oneFile = size >= pathEnd && LittleEndian::ReadU32(body) == 1;
  if ((id == "N1" || id == "N2" || id == Id(UndoRecordIds::RestoreLines)) && oneFile) {
    const std::string path = LittleEndian::ReadFixedText(body + 4, RecordLayout::PathSize);
    return {id == Id(UndoRecordIds::RestoreLines) ? Kind::Lines : Kind::File, PathKey(path),
            Shown(path)};
  }
  if (id == Id(UndoRecordIds::RemoveFolder))
    return {Kind::Folders, {}, {}};
  // Archive records of any other kind byte give Kind::None.
  if (id == Id(UndoRecordIds::RestoreArchive) &&
      size >= ArchiveEntry + RecordLayout::EntryNameSize &&
      (body[ArchiveUndoKind] == PutEntryBack || body[ArchiveUndoKind] == RemoveEntry)) {
    const std::string archive = LittleEndian::ReadFixedText(body, RecordLayout::PathSize);
    const std::string entry =
        LittleEndian::ReadFixedText(body + ArchiveEntry, RecordLayout::EntryNameSize);
    // The entry name is not lowered, so entries that differ only in case get different keys.
    return {Kind::Entry, PathKey(archive) + "|" + entry, Shown(archive) + ": " + entry};
  }
  return {};
}

} // namespace kindrel::UndoResource
