#pragma once

#include "engine/LittleEndian.h"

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

// IV header, entry record and encryption.
constexpr size_t ImgHeaderV3Size = 20;
constexpr size_t ImgEntryV3Size = 16;
constexpr uint32_t MagicV3 = 0xA94E2A52;
constexpr size_t EncryptedHeaderSize = 16;
constexpr size_t CipherBlockSize = 16;
constexpr int DecryptRounds = 16;
constexpr size_t ResourceFlagsAt = 8; // in an entry's own data
constexpr uint16_t PaddingFlagsBase = 0x2000;

// Package side.
constexpr size_t ArchivePathSize = 1024;
constexpr size_t EntryNameSize = 100;
constexpr size_t ArchiveItemRecordSize = ArchivePathSize + EntryNameSize + 4; // 1128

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
    return {LittleEndian::ReadFixedText(p, ArchivePathSize),
            LittleEndian::ReadFixedText(p + ArchivePathSize, EntryNameSize),
            LittleEndian::ReadU32(p + ArchivePathSize + EntryNameSize)};
  }
};

} // namespace kindrel
