/*
 * Locates and decodes N9 restore records in an uninstaller's bytes. Find searches for the marker
 * plus archive path, calls Read at each hit, and resumes after that record. Read walks the fixed
 * fields and the chunk list with bounds-checked little-endian reads, throwing std::out_of_range
 * when a record runs past the file.
 */
#include "ImgRestoreRecords.h"

#include <stdexcept>

namespace kindrel {

namespace {

// Reads width bytes little-endian; for example, width 4 over 10 00 00 00 gives 16.
uint64_t U(const std::string &bytes, size_t at, int width) {
  if (at + size_t(width) > bytes.size())
    throw std::out_of_range("restore record runs past the end of the file");
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | uint8_t(bytes[at + size_t(i)]);
  return value;
}

std::string Text(const std::string &bytes, size_t at, size_t width) {
  const std::string field = bytes.substr(at, width);
  return field.substr(0, field.find('\0'));
}

} // namespace

ImgRestoreRecords::Record ImgRestoreRecords::Read(const std::string &file, size_t at) {
  Record r;
  r.at = at;
  size_t p = at + 5; // 'N' and the number 9
  r.archivePath = Text(file, p, 1024);
  p += 1024;
  r.layout = uint8_t(U(file, p, 1));
  r.undo = uint8_t(U(file, p + 1, 1));
  r.entryName = Text(file, p + 2, 100);
  p += 102;
  r.formerRecord = file.substr(p, 32);
  p += 32;
  r.imgBefore = U(file, p, 8);
  r.dirBefore = U(file, p + 8, 8);
  r.keep = U(file, p + 16, 8);
  r.imgAfter = U(file, p + 24, 8);
  r.dirAfter = U(file, p + 32, 8);
  p += 40;
  r.digest = file.substr(p, 32);
  r.done = uint8_t(U(file, p + 32, 1));
  p += 33;
  // Chunks: file (1 byte), offset (8), length (4), bytes; a 0 ends them.
  while (U(file, p, 1) != 0) {
    Chunk chunk;
    chunk.file = uint8_t(U(file, p, 1));
    chunk.offset = U(file, p + 1, 8);
    const size_t length = size_t(U(file, p + 9, 4));
    chunk.bytes = file.substr(p + 13, length);
    if (chunk.bytes.size() != length)
      throw std::out_of_range("restore chunk runs past the end of the file");
    r.chunks.push_back(std::move(chunk));
    p += 13 + length;
  }
  r.end = p + 1;
  return r;
}

std::vector<ImgRestoreRecords::Record> ImgRestoreRecords::Find(const std::string &file,
                                                               const std::string &archivePath) {
  // 'N' and 9 as four little-endian bytes, then the path and its NUL, so a path that is only a
  // prefix of the stored one does not match.
  std::string marker("N\x09\0\0\0", 5);
  marker += archivePath;
  marker += '\0';
  std::vector<Record> records;
  for (size_t at = file.find(marker); at != std::string::npos;) {
    records.push_back(Read(file, at));
    // Searching from end skips marker-like bytes inside this record's chunks.
    at = file.find(marker, records.back().end);
  }
  return records;
}

std::vector<std::string> ImgRestoreRecords::Summary(const std::vector<Record> &records) {
  std::vector<std::string> lines;
  // uint8_t promotes to int, so undo prints as a number, e.g. "3 oceanic.dff".
  for (const Record &r : records)
    lines.push_back(std::to_string(r.undo) + " " + r.entryName);
  return lines;
}

} // namespace kindrel
