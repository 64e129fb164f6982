#pragma once

#include "actions/archives/ImgCipher.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kindrel {

// Reads the directory of a game archive for `kindrel-pack img-list`: a San
// Andreas archive ("VER2"), a plain GTA IV archive, or a Vice City archive
// (an `.img` with its `.dir` beside it), or with a key an encrypted GTA IV
// archive, decrypted in memory (the file is never changed). Only the header
// and directory are read, never the data.
class ImgList {
public:
  struct Entry {
    std::string name;
    uint32_t offset = 0;       // sector
    uint32_t sectors = 0;      // VC, SA Size; IV UsedSectors
    uint32_t resourceType = 0; // IV
  };
  struct Listing {
    std::string version; // "Vice City", "San Andreas", "GTA IV", "GTA IV (encrypted)"
    std::vector<Entry> entries;
  };

  // Reads the archive at a native path. Returns an empty string or what is
  // wrong, naming the file.
  static std::string Read(const std::string &path, Listing &listing,
                          const std::optional<ImgCipher::Key> &key = std::nullopt);
  static void Print(const std::string &path, const Listing &listing, std::ostream &out);
};

} // namespace kindrel
