#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kindrel {

// Reads game archives for assertions, from the published layouts alone: it
// shares no code with the archive actions, so a mistake there cannot hide
// itself here. Besides the entries it lists what is wrong with an archive
// (a directory over data, data past the end, entries sharing sectors).
class ImgReader {
public:
  static constexpr uint32_t Sector = 2048;

  struct Entry {
    std::string name;
    uint32_t offset = 0;  // sectors
    uint32_t sectors = 0; // VC Size, SA size in the archive or streaming, IV UsedSectors
    std::string data;     // sectors x 2048 bytes
    // IV only.
    uint32_t resourceFlags = 0;
    uint32_t resourceType = 0;
    uint16_t paddingFlags = 0;
  };

  struct Archive {
    std::vector<Entry> entries;
    uint32_t entryCount = 0; // as the header says (VC: .dir length / 32)
    uint32_t tableSize = 0;  // IV
    std::vector<std::string> problems;

    std::vector<std::string> Names() const;
    // Name and data of every entry, sorted: what "the same entries with the
    // same data" compares, wherever the data lies.
    std::multimap<std::string, std::string> Contents() const;
    // The same as a short text per entry (name, size, a hash of the data),
    // for comparisons whose failures must stay readable.
    std::multimap<std::string, std::string> Summary() const;
    // The first entry of that name, or nullptr.
    const Entry *Find(const std::string &name) const;
  };

  static Archive ReadSA(const std::string &file);
  static Archive ReadVC(const std::string &img, const std::string &dir);
  // A plain IV archive.
  static Archive ReadIV(const std::string &file);

  static uint32_t U32(const std::string &bytes, size_t at);
  static uint16_t U16(const std::string &bytes, size_t at);
};

} // namespace kindrel
