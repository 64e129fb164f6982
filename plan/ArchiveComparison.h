#pragma once

#include "actions/archives/ImgCipher.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

class DryRunFileSystem;

// What a dry run did to the entries of one archive (VC, SA or IV).
class ArchiveComparison {
public:
  enum class Kind { Added, Replaced, Removed };
  struct Entry {
    std::string name;
    Kind kind;
    uint64_t sizeBefore = 0;
    uint64_t sizeAfter = 0;
    // Titles of the installed mods that changed it before, oldest first
    // (filled by PlanOwnership).
    std::vector<std::string> changedBy = {};
    // An added entry: the name of an entry the archive held that differs
    // from it only in letter case (the game, which ignores case, then finds
    // one of the two); empty when there is none.
    std::string caseTwin = {};
  };

  // Compares the archive at path as it is on the disk (read through
  // `before`, a file system that changes nothing) with the run's view of
  // it. False, with why in note, when either cannot be read as an archive.
  // An encrypted GTA IV archive is decrypted in memory with key; without
  // one its entries cannot be listed.
  static bool Compare(FileSystem &before, DryRunFileSystem &after, const std::string &path,
                      std::vector<Entry> &entries, std::string &note,
                      const std::optional<ImgCipher::Key> &key = std::nullopt);
};

} // namespace kindrel
