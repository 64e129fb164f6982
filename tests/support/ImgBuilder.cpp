/*
 * Builds SA, VC and IV archive images in memory for tests. Each builder lays out its header or
 * directory, then PlaceData copies each entry's data into whole 2048-byte sectors and returns the
 * sector where each entry landed, which the builder writes into the directory fields. Explicit
 * sector counts and offsets let an entry be shorter or longer than its data, overlap another
 * entry, or sit inside the directory area.
 */
#include "ImgBuilder.h"

#include <stdexcept>

namespace kindrel {

namespace {

// An explicit count wins; Auto rounds the data up to whole sectors. For example, 3000 bytes give
// (3000 + 2047) / 2048 = 2, and empty data gives 0.
uint32_t SectorsOf(const ImgBuilder::Entry &entry) {
  return entry.sectors != ImgBuilder::Auto
             ? entry.sectors
             : uint32_t((entry.data.size() + ImgBuilder::Sector - 1) / ImgBuilder::Sector);
}

// Places the entries from firstSector on and writes their data into file.
std::vector<uint32_t> PlaceData(const std::vector<ImgBuilder::Entry> &entries, uint32_t firstSector,
                                std::string &file) {
  std::vector<uint32_t> offsets;
  uint32_t next = firstSector;
  for (const ImgBuilder::Entry &entry : entries) {
    const uint32_t offset = entry.offset != ImgBuilder::Auto ? entry.offset : next;
    offsets.push_back(offset);
    const uint64_t end = uint64_t(offset + SectorsOf(entry)) * ImgBuilder::Sector;
    if (file.size() < end)
      file.resize(end, '\0');
    // The count removed equals the length inserted, so this overwrites in place and the file keeps
    // the size set just above. Data longer than the entry's sectors is cut off.
    file.replace(size_t(offset) * ImgBuilder::Sector,
                 std::min<size_t>(entry.data.size(), SectorsOf(entry) * ImgBuilder::Sector),
                 entry.data.substr(0, SectorsOf(entry) * ImgBuilder::Sector));
    // Taking the max means an entry placed earlier by an explicit offset does not move later Auto
    // entries back onto sectors already used.
    next = std::max(next, offset + SectorsOf(entry));
  }
  return offsets;
}

void PutName(std::string &bytes, size_t at, const std::string &name) {
  // Names longer than 24 bytes are cut off; shorter ones rely on the zeros already in the field to
  // end them.
  bytes.replace(at, std::min<size_t>(name.size(), 24), name.substr(0, 24));
}

} // namespace

void ImgBuilder::PutU32(std::string &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + size_t(i)] = char(value >> (8 * i));
}

void ImgBuilder::PutU16(std::string &bytes, size_t at, uint16_t value) {
  bytes[at] = char(value);
  bytes[at + 1] = char(value >> 8);
}

std::string ImgBuilder::SA(const std::vector<Entry> &entries, uint32_t firstSector) {
  const size_t end = 8 + entries.size() * 32;
  std::string file(end, '\0');
  file.replace(0, 4, "VER2");
  PutU32(file, 4, uint32_t(entries.size()));
  // Auto takes the first whole sector after the directory. Two entries end it at 8 + 64 = 72
  // bytes, so the data starts at sector 1.
  if (firstSector == Auto)
    firstSector = uint32_t((end + Sector - 1) / Sector);
  file.resize(std::max<size_t>(file.size(), size_t(firstSector) * Sector), '\0');
  const std::vector<uint32_t> offsets = PlaceData(entries, firstSector, file);
  // Written after PlaceData, so these fields overwrite any entry data placed in the directory
  // area.
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = 8 + i * 32;
    PutU32(file, at, offsets[i]);                // Offset
    PutU32(file, at + 4, SectorsOf(entries[i])); // Size
    PutName(file, at + 8, entries[i].name);      // Name
  }
  return file;
}

std::pair<std::string, std::string> ImgBuilder::VC(const std::vector<Entry> &entries) {
  std::string img;
  const std::vector<uint32_t> offsets = PlaceData(entries, 0, img);
  // The .dir has no header, just 32 bytes per entry, and the .img data starts at sector 0.
  std::string dir(entries.size() * 32, '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    PutU32(dir, i * 32, offsets[i]);
    PutU32(dir, i * 32 + 4, SectorsOf(entries[i]));
    PutName(dir, i * 32 + 8, entries[i].name);
  }
  return {img, dir};
}

std::string ImgBuilder::IV(const std::vector<Entry> &entries, uint32_t tableSize,
                           uint32_t firstSector) {
  std::string names;
  for (const Entry &entry : entries)
    names += entry.name + '\0';
  // The 16-byte entry table plus the NUL-terminated names. For example, two 11-character names
  // give 32 + 24 = 56.
  const uint32_t exact = uint32_t(entries.size() * 16 + names.size());
  if (tableSize == Auto)
    tableSize = exact;
  if (tableSize < exact)
    throw std::runtime_error("IV fixture: table size below its contents");
  std::string file(20 + size_t(tableSize), '\0');
  PutU32(file, 0, 0xA94E2A52);               // Magic
  PutU32(file, 4, 3);                        // Version
  PutU32(file, 8, uint32_t(entries.size())); // EntryCount
  PutU32(file, 12, tableSize);               // TableSize
  PutU16(file, 16, 16);                      // EntrySize
  file.replace(20 + entries.size() * 16, names.size(), names);
  if (firstSector == Auto)
    firstSector = uint32_t((file.size() + Sector - 1) / Sector);
  file.resize(std::max<size_t>(file.size(), size_t(firstSector) * Sector), '\0');
  const std::vector<uint32_t> offsets = PlaceData(entries, firstSector, file);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = 20 + i * 16;
    // ResourceFlags is copied from bytes 8 to 11 of the entry's own data, read little-endian, with
    // zero bytes when the data is shorter than 12.
    std::string head = entries[i].data.substr(0, 12);
    head.resize(12, '\0');
    PutU32(file, at,
           uint32_t(uint8_t(head[8]) | uint8_t(head[9]) << 8 | uint8_t(head[10]) << 16 |
                    uint32_t(uint8_t(head[11])) << 24));    // ResourceFlags
    PutU32(file, at + 4, entries[i].resourceType);          // ResourceType
    PutU32(file, at + 8, offsets[i]);                       // Offset
    PutU16(file, at + 12, uint16_t(SectorsOf(entries[i]))); // UsedSectors
    // Unused bytes of the last sector: 3000 bytes in 2 sectors leave 4096 - 3000 = 1096, which is
    // stored with 0x2000 added.
    const uint32_t padding = SectorsOf(entries[i]) * Sector - uint32_t(entries[i].data.size());
    PutU16(file, at + 14, uint16_t(padding + 0x2000)); // PaddingFlags
  }
  return file;
}

} // namespace kindrel
