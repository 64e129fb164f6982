/*
 * Parses SA, VC and IV archive images into Archive values for assertions. Each reader decodes its
 * header and directory with the little-endian U32 and U16. ReadData then loads each entry's
 * sectors and records problems as text rather than throwing. A header that cannot be parsed ends
 * the read early with a problem.
 */
#include "ImgReader.h"

#include <algorithm>

namespace kindrel {

namespace {

// The text up to the first NUL within width bytes; a field with no NUL comes back whole.
std::string NameField(const std::string &bytes, size_t at, size_t width) {
  const std::string field = bytes.substr(at, width);
  return field.substr(0, field.find('\0'));
}

// Fills each entry's data and notes entries past the end, entries whose
// data starts inside the directory area, and entries sharing sectors.
void ReadData(ImgReader::Archive &archive, const std::string &file, uint64_t headEnd) {
  for (ImgReader::Entry &entry : archive.entries) {
    const uint64_t start = uint64_t(entry.offset) * ImgReader::Sector;
    const uint64_t size = uint64_t(entry.sectors) * ImgReader::Sector;
    // An entry that runs past the end gets a problem and keeps empty data. For example, offset 3
    // with 1 sector needs bytes 6144 to 8192.
    if (start + size > file.size())
      archive.problems.push_back(entry.name + ": data past the end of the archive");
    else
      entry.data = file.substr(start, size);
    // headEnd is where the directory or tables stop. ReadVC passes 0, so VC entries are never
    // reported here, and zero-size entries are never reported either.
    if (size != 0 && start < headEnd)
      archive.problems.push_back(entry.name + ": data inside the directory area");
  }
  for (size_t i = 0; i < archive.entries.size(); ++i) {
    for (size_t j = i + 1; j < archive.entries.size(); ++j) {
      const ImgReader::Entry &a = archive.entries[i];
      const ImgReader::Entry &b = archive.entries[j];
      // Overlap test on half-open sector ranges, each pair checked once. A at sector 1 with 2
      // sectors and b at sector 2 overlap, since 1 < 2 + b.sectors and 2 < 3.
      if (a.sectors != 0 && b.sectors != 0 && a.offset < b.offset + b.sectors &&
          b.offset < a.offset + a.sectors)
        archive.problems.push_back(a.name + " and " + b.name + " share sectors");
    }
  }
}

} // namespace

uint32_t ImgReader::U32(const std::string &bytes, size_t at) {
  uint32_t value = 0;
  // Builds the value from the highest byte down. at() throws std::out_of_range when the four bytes
  // run past the string.
  for (int i = 3; i >= 0; --i)
    value = value << 8 | uint8_t(bytes.at(at + size_t(i)));
  return value;
}

uint16_t ImgReader::U16(const std::string &bytes, size_t at) {
  return uint16_t(uint8_t(bytes.at(at)) | uint8_t(bytes.at(at + 1)) << 8);
}

std::vector<std::string> ImgReader::Archive::Names() const {
  std::vector<std::string> names;
  for (const Entry &entry : entries)
    names.push_back(entry.name);
  return names;
}

std::multimap<std::string, std::string> ImgReader::Archive::Contents() const {
  std::multimap<std::string, std::string> contents;
  // The multimap keeps entries of the same name, in archive order among themselves.
  for (const Entry &entry : entries)
    contents.emplace(entry.name, entry.data);
  return contents;
}

std::multimap<std::string, std::string> ImgReader::Archive::Summary() const {
  std::multimap<std::string, std::string> summary;
  for (const Entry &entry : entries) {
    // 64-bit FNV-1a, so equal data gives equal text; the hash is printed in decimal.
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (char c : entry.data)
      hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    summary.emplace(entry.name,
                    std::to_string(entry.data.size()) + " bytes, hash " + std::to_string(hash));
  }
  return summary;
}

const ImgReader::Entry *ImgReader::Archive::Find(const std::string &name) const {
  for (const Entry &entry : entries) {
    if (entry.name == name)
      return &entry;
  }
  return nullptr;
}

ImgReader::Archive ImgReader::ReadSA(const std::string &file) {
  Archive archive;
  if (file.size() < 8) {
    archive.problems.push_back("shorter than the 8-byte header");
    return archive;
  }
  // The four bytes before the count are not checked.
  archive.entryCount = U32(file, 4);
  const uint64_t end = 8 + uint64_t(archive.entryCount) * 32;
  if (end > file.size()) {
    archive.problems.push_back("directory past the end of the file");
    return archive;
  }
  for (uint32_t i = 0; i < archive.entryCount; ++i) {
    const size_t at = 8 + size_t(i) * 32;
    Entry entry;
    entry.name = NameField(file, at + 8, 24);
    entry.offset = U32(file, at);
    // Two 16-bit sizes: streaming, then in the archive (counts when set).
    const uint16_t inArchive = U16(file, at + 6);
    // ImgBuilder::SA writes the size as one 32-bit value. Below 65536 sectors its high half is
    // zero, so the low half at +4 is used.
    entry.sectors = inArchive != 0 ? inArchive : U16(file, at + 4);
    archive.entries.push_back(entry);
  }
  ReadData(archive, file, end);
  return archive;
}

ImgReader::Archive ImgReader::ReadVC(const std::string &img, const std::string &dir) {
  Archive archive;
  // A trailing partial record in the .dir is ignored.
  archive.entryCount = uint32_t(dir.size() / 32);
  for (uint32_t i = 0; i < archive.entryCount; ++i) {
    const size_t at = size_t(i) * 32;
    Entry entry;
    entry.name = NameField(dir, at + 8, 24);
    entry.offset = U32(dir, at);
    entry.sectors = U32(dir, at + 4);
    archive.entries.push_back(entry);
  }
  ReadData(archive, img, 0);
  return archive;
}

ImgReader::Archive ImgReader::ReadIV(const std::string &file) {
  Archive archive;
  if (file.size() < 20 || U32(file, 0) != 0xA94E2A52) {
    archive.problems.push_back("not a plain archive");
    return archive;
  }
  archive.entryCount = U32(file, 8);
  archive.tableSize = U32(file, 12);
  const uint16_t entrySize = U16(file, 16);
  const uint64_t tablesEnd = 20 + uint64_t(archive.tableSize);
  // The entry table must fit inside TableSize, and the tables inside the file. For example, 2
  // entries need a TableSize of at least 32.
  if (entrySize != 16 || uint64_t(archive.entryCount) * 16 > archive.tableSize ||
      tablesEnd > file.size()) {
    archive.problems.push_back("tables do not fit");
    return archive;
  }
  size_t name = 20 + size_t(archive.entryCount) * 16;
  for (uint32_t i = 0; i < archive.entryCount; ++i) {
    const size_t at = 20 + size_t(i) * 16;
    Entry entry;
    entry.resourceFlags = U32(file, at);
    entry.resourceType = U32(file, at + 4);
    entry.offset = U32(file, at + 8);
    entry.sectors = U16(file, at + 12);
    entry.paddingFlags = U16(file, at + 14);
    // Names follow the entry table back to back, and each must end at a NUL before tablesEnd.
    const size_t stop = file.find('\0', name);
    if (stop == std::string::npos || stop >= tablesEnd) {
      archive.problems.push_back("names past the table size");
      // Entries read so far stay in archive.entries without data, since ReadData is never reached.
      return archive;
    }
    entry.name = file.substr(name, stop - name);
    name = stop + 1;
    archive.entries.push_back(entry);
  }
  ReadData(archive, file, tablesEnd);
  return archive;
}

} // namespace kindrel
