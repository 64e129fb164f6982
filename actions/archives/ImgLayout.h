#pragma once

#include "engine/LittleEndian.h"
#include "engine/RecordLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The on-disk layouts of the three archive versions and the package-side
// archive item record. Header-only, so the pack tool reads and writes
// archives with exactly the widths the actions use. Every field goes through
// LittleEndian; nothing here casts structs over file bytes.
namespace kindrel::ImgLayout {

constexpr uint32_t SectorSize = 2048;

// VC and SA directory entry.
constexpr size_t ImgDirEntrySize = 32;
constexpr size_t DirNameSize = 24;
constexpr size_t MaxDirNameLength = DirNameSize - 1;

// SA header: tag, entry count; the directory follows.
constexpr size_t ImgHeaderV2Size = 8;
// An SA entry's size field holds two 16-bit sizes in sectors: the streaming
// size, then the size in the archive, which the game's own archives leave 0
// and archive tools fill. The second counts when it is set. Entries written
// here carry the streaming size alone.
constexpr uint32_t MaxSectorsV2 = 0xFFFF;
inline uint32_t SectorsV2(uint32_t sizeField) {
  const uint32_t inArchive = sizeField >> 16;
  return inArchive != 0 ? inArchive : sizeField & MaxSectorsV2;
}

// IV header, entry record and encryption.
constexpr size_t ImgHeaderV3Size = 20;
constexpr size_t ImgEntryV3Size = 16;
constexpr uint32_t MagicV3 = 0xA94E2A52;
constexpr size_t EncryptedHeaderSize = 16;
constexpr size_t CipherBlockSize = 16;
constexpr int DecryptRounds = 16;
constexpr size_t ResourceFlagsAt = 8; // in an entry's own data
constexpr uint16_t PaddingFlagsBase = 0x2000;

// Package side: the fields of an archive item record.
using RecordLayout::ArchiveItemRecordSize;
using RecordLayout::EntryNameSize;
using RecordLayout::PathSize;

// Marker entries.
constexpr const char *MarkerVC = "fwm.lbl";
constexpr const char *MarkerSA = "fwm.dff";
constexpr const char *MarkerIV = "label.fw";
constexpr uint32_t MarkerIVFlags = 2048;
constexpr uint32_t MarkerIVType = 3;
constexpr const char *MarkerIVText = "Label";
// Marker lookups start from this bound when an archive has no entries.
constexpr uint64_t NoLowestOffset = 0x7FFFFFFF;

inline uint64_t PaddedSize(uint64_t size) {
  return (size + SectorSize - 1) / SectorSize * SectorSize;
}

inline uint64_t ReadU64(const uint8_t *p) {
  return LittleEndian::ReadU32(p) | uint64_t(LittleEndian::ReadU32(p + 4)) << 32;
}
inline void WriteU64(uint8_t *p, uint64_t v) {
  LittleEndian::WriteU32(p, uint32_t(v));
  LittleEndian::WriteU32(p + 4, uint32_t(v >> 32));
}

// The archive restore record that uninstallers hold (one per changed item,
// and one per decryption): a header, then chunks of the bytes the change
// overwrote, each {file, offset, length, bytes}, then a zero byte.
enum class RestoreLayout : uint8_t { VC = 1, SA = 2, IV = 3 };
// What puts the item's entry back when the bytes cannot be: nothing (a
// decryption), the former entry from the first chunk, or removing the entry.
enum class RestoreUndo : uint8_t { None = 0, PutBack = 3, Remove = 4 };
constexpr uint8_t ChunkEnd = 0;
constexpr uint8_t ChunkImg = 1; // the data file
constexpr uint8_t ChunkDir = 2; // a Vice City directory file
constexpr size_t ChunkHeaderSize = 1 + 8 + 4;
constexpr uint32_t MaxChunkLength = 0xFFFFF800;
constexpr size_t FormerRecordSize = 32;
constexpr size_t DigestSize = 32;
constexpr size_t RestoreAfterAt = PathSize + 2 + EntryNameSize + FormerRecordSize + 3 * 8;
constexpr size_t RestoreAfterSize = 2 * 8 + DigestSize;
// One byte, written last and alone, so that a torn write of the After fields
// can never pass for a finished change.
constexpr size_t RestoreDoneAt = RestoreAfterAt + RestoreAfterSize;
constexpr size_t RestoreHeaderSize = RestoreDoneAt + 1; // 1231

} // namespace kindrel::ImgLayout

namespace kindrel {

// `ImgDirEntry`: Offset and Size in sectors, then a 24-byte name field.
struct ImgDirEntry {
  uint32_t Offset = 0;
  uint32_t Size = 0;
  std::string Name;

  static ImgDirEntry Read(const uint8_t *p) {
    return {LittleEndian::ReadU32(p), LittleEndian::ReadU32(p + 4),
            LittleEndian::ReadFixedText(p + 8, ImgLayout::DirNameSize)};
  }
  // A name of 24 bytes fills the field without a terminator, as the games
  // read it; longer names are refused before a record is written.
  void Write(uint8_t *p) const {
    LittleEndian::WriteU32(p, Offset);
    LittleEndian::WriteU32(p + 4, Size);
    std::memset(p + 8, 0, ImgLayout::DirNameSize);
    std::memcpy(p + 8, Name.data(), std::min(Name.size(), ImgLayout::DirNameSize));
  }
};

// `ImgHeaderV2`: the 4-byte tag is kept as found.
struct ImgHeaderV2 {
  uint8_t Tag[4] = {};
  uint32_t EntryCount = 0;

  static ImgHeaderV2 Read(const uint8_t *p) {
    ImgHeaderV2 header;
    std::memcpy(header.Tag, p, 4);
    header.EntryCount = LittleEndian::ReadU32(p + 4);
    return header;
  }
  void Write(uint8_t *p) const {
    std::memcpy(p, Tag, 4);
    LittleEndian::WriteU32(p + 4, EntryCount);
  }
};

// `ImgHeaderV3`.
struct ImgHeaderV3 {
  uint32_t Magic = 0;
  uint32_t Version = 0;
  uint32_t EntryCount = 0;
  uint32_t TableSize = 0;
  uint16_t EntrySize = 0;
  uint16_t Reserved = 0;

  static ImgHeaderV3 Read(const uint8_t *p) {
    return {LittleEndian::ReadU32(p),      LittleEndian::ReadU32(p + 4),
            LittleEndian::ReadU32(p + 8),  LittleEndian::ReadU32(p + 12),
            LittleEndian::ReadU16(p + 16), LittleEndian::ReadU16(p + 18)};
  }
  void Write(uint8_t *p) const {
    LittleEndian::WriteU32(p, Magic);
    LittleEndian::WriteU32(p + 4, Version);
    LittleEndian::WriteU32(p + 8, EntryCount);
    LittleEndian::WriteU32(p + 12, TableSize);
    LittleEndian::WriteU16(p + 16, EntrySize);
    LittleEndian::WriteU16(p + 18, Reserved);
  }
};

// `ImgEntryV3`.
struct ImgEntryV3 {
  uint32_t ResourceFlags = 0;
  uint32_t ResourceType = 0;
  uint32_t Offset = 0;
  uint16_t UsedSectors = 0;
  uint16_t PaddingFlags = 0;

  static ImgEntryV3 Read(const uint8_t *p) {
    return {LittleEndian::ReadU32(p), LittleEndian::ReadU32(p + 4), LittleEndian::ReadU32(p + 8),
            LittleEndian::ReadU16(p + 12), LittleEndian::ReadU16(p + 14)};
  }
  void Write(uint8_t *p) const {
    LittleEndian::WriteU32(p, ResourceFlags);
    LittleEndian::WriteU32(p + 4, ResourceType);
    LittleEndian::WriteU32(p + 8, Offset);
    LittleEndian::WriteU16(p + 12, UsedSectors);
    LittleEndian::WriteU16(p + 14, PaddingFlags);
  }
};

// `ArchiveItemRecord`: one item of an archive step.
struct ArchiveItemRecord {
  std::string ArchivePath;
  std::string EntryName;
  uint32_t DataSize = 0;

  static ArchiveItemRecord Read(const uint8_t *p) {
    using namespace ImgLayout;
    return {LittleEndian::ReadFixedText(p, PathSize),
            LittleEndian::ReadFixedText(p + PathSize, EntryNameSize),
            LittleEndian::ReadU32(p + PathSize + EntryNameSize)};
  }
};

// The header of an archive restore record. The After fields, the digest and
// then Done are written once the change has been made; Done 0 means the
// change did not end (or its result is not known).
struct ArchiveRestoreHeader {
  std::string ArchivePath;
  ImgLayout::RestoreLayout Layout = ImgLayout::RestoreLayout::SA;
  ImgLayout::RestoreUndo Undo = ImgLayout::RestoreUndo::None;
  std::string EntryName;
  uint8_t FormerRecord[ImgLayout::FormerRecordSize] = {};
  uint64_t ImgLengthBefore = 0;
  uint64_t DirLengthBefore = 0;
  uint64_t KeepLength = 0;
  uint64_t ImgLengthAfter = 0;
  uint64_t DirLengthAfter = 0;
  uint8_t Digest[ImgLayout::DigestSize] = {};
  bool Done = false;

  static ArchiveRestoreHeader Read(const uint8_t *p) {
    using namespace ImgLayout;
    ArchiveRestoreHeader h;
    h.ArchivePath = LittleEndian::ReadFixedText(p, PathSize);
    p += PathSize;
    h.Layout = RestoreLayout(p[0]);
    h.Undo = RestoreUndo(p[1]);
    h.EntryName = LittleEndian::ReadFixedText(p + 2, EntryNameSize);
    p += 2 + EntryNameSize;
    std::memcpy(h.FormerRecord, p, FormerRecordSize);
    p += FormerRecordSize;
    uint64_t *lengths[] = {&h.ImgLengthBefore, &h.DirLengthBefore, &h.KeepLength, &h.ImgLengthAfter,
                           &h.DirLengthAfter};
    for (uint64_t *length : lengths) {
      *length = ReadU64(p);
      p += 8;
    }
    std::memcpy(h.Digest, p, DigestSize);
    h.Done = p[DigestSize] == 1;
    return h;
  }
  // Writes all RestoreHeaderSize bytes; names too long for their fields are
  // cut (the caller has refused them before).
  void Write(uint8_t *p) const {
    using namespace ImgLayout;
    std::memset(p, 0, RestoreHeaderSize);
    std::memcpy(p, ArchivePath.data(), std::min(ArchivePath.size(), PathSize - 1));
    p += PathSize;
    p[0] = uint8_t(Layout);
    p[1] = uint8_t(Undo);
    std::memcpy(p + 2, EntryName.data(), std::min(EntryName.size(), EntryNameSize - 1));
    p += 2 + EntryNameSize;
    std::memcpy(p, FormerRecord, FormerRecordSize);
    p += FormerRecordSize;
    for (uint64_t length : {ImgLengthBefore, DirLengthBefore, KeepLength}) {
      WriteU64(p, length);
      p += 8;
    }
    WriteAfter(p);
    p[RestoreAfterSize] = Done ? 1 : 0;
  }
  // The fields written once the change has been made (RestoreAfterSize bytes).
  void WriteAfter(uint8_t *p) const {
    ImgLayout::WriteU64(p, ImgLengthAfter);
    ImgLayout::WriteU64(p + 8, DirLengthAfter);
    std::memcpy(p + 16, Digest, ImgLayout::DigestSize);
  }
};

} // namespace kindrel
