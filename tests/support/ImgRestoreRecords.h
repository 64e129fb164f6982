#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// Finds the archive restore records ("N9") of an uninstaller and reads them
// field by field from the published layout, for assertions. It shares no
// code with the archive actions.
class ImgRestoreRecords {
public:
  struct Chunk {
    uint8_t file = 0; // 1 the data file, 2 the directory file
    uint64_t offset = 0;
    std::string bytes;
  };
  struct Record {
    size_t at = 0; // file offset of the record's 'N'
    std::string archivePath;
    uint8_t layout = 0; // 1 VC, 2 SA, 3 IV
    uint8_t undo = 0;   // 0 none, 3 put back, 4 remove
    std::string entryName;
    std::string formerRecord; // 32 bytes
    uint64_t imgBefore = 0;
    uint64_t dirBefore = 0;
    uint64_t keep = 0;
    uint64_t imgAfter = 0;
    uint64_t dirAfter = 0;
    std::string digest; // 32 bytes
    uint8_t done = 0;
    std::vector<Chunk> chunks;
    size_t end = 0; // offset after the terminator
  };

  static constexpr size_t HeaderSize = 1231;

  // Every record in the file whose header names archivePath, in file order.
  static std::vector<Record> Find(const std::string &file, const std::string &archivePath);
  // The record whose 'N' is at offset at.
  static Record Read(const std::string &file, size_t at);
  // "<undo> <entry name>" per record, for readable comparisons.
  static std::vector<std::string> Summary(const std::vector<Record> &records);
};

} // namespace kindrel
