#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kindrel {

// Builds small archives of the three versions for tests, field by field
// from the published layouts (independent of the archive actions).
class ImgBuilder {
public:
  static constexpr uint32_t Sector = 2048;
  static constexpr uint32_t Auto = 0xFFFFFFFF;

  struct Entry {
    std::string name;
    std::string data;
    uint32_t offset = Auto;    // sector; Auto: right after the previous entry
    uint32_t sectors = Auto;   // Auto: the data padded to whole sectors
    uint32_t resourceType = 0; // IV
  };

  // SA: "VER2", the count, the directory; data from firstSector on (Auto:
  // the first whole sector after the directory).
  static std::string SA(const std::vector<Entry> &entries, uint32_t firstSector = Auto);
  // VC: the .img and the .dir.
  static std::pair<std::string, std::string> VC(const std::vector<Entry> &entries);
  // A plain IV archive. tableSize Auto: entry table plus names exactly;
  // a larger value leaves zero bytes after the names inside the tables.
  static std::string IV(const std::vector<Entry> &entries, uint32_t tableSize = Auto,
                        uint32_t firstSector = Auto);
  static void PutU32(std::string &bytes, size_t at, uint32_t value);
  static void PutU16(std::string &bytes, size_t at, uint16_t value);
};

} // namespace kindrel
