#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace kindrel {

// Tells which archive version a file is from what the file itself shows, so
// that no version's code ever writes its header into another version's file.
class ImgVersionProbe {
public:
  enum class Version {
    Unreadable, // the file cannot be opened or read (the system error says why)
    VC,
    SA,
    IV,  // plain, or its header looks like an encrypted one
    None // a damaged archive: none of the above
  };

  // "VER2" at the start: San Andreas. The IV magic (and a whole IV
  // header): plain IV. An `.img`
  // whose `.dir` lies beside it: Vice City. 16 in bytes 16-17 (the entry
  // size an encrypted IV header keeps plain): encrypted IV. Anything else
  // is None. The file is only read.
  static Version Probe(FileSystem &files, const std::string &path);
  // The detail line of the error box for a None archive.
  static std::string NoVersionDetail(const std::string &archivePath);
};

} // namespace kindrel
