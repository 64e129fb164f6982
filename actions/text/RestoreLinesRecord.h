#pragma once

#include "TextFile.h"

#include "engine/RecordLayout.h"
#include "engine/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// The body of an "N8" undo record, which only uninstallers hold: the lines
// a text edit changed in one file, as they are after the edit and as they
// were before it. The text actions write it; TVxActionRestoreLines reads it.
//
// Body: a 32-bit file count, then per file
//   Path      1024  relative to the game folder, NUL-terminated, NUL-padded
//   Encoding     1  0 single-byte, 1 UTF-8 with mark, 2 UTF-16 LE, 3 UTF-16 BE
//   HunkCount    4
//   hunks: Position 4 (first line in the edited file, from 0), AfterCount 4,
//          BeforeCount 4, then the after lines and the before lines, each
//          a 32-bit byte count and the line's bytes with its line end.
class RestoreLinesRecord {
public:
  static constexpr size_t PathSize = RecordLayout::PathSize;
  static constexpr size_t FileHeaderSize = PathSize + 1 + 4;
  static constexpr size_t HunkHeaderSize = 12;

  // The body of a record for one file.
  static std::vector<uint8_t> Body(const std::string &path, TextEncoding encoding,
                                   const std::vector<TextFile::Hunk> &hunks);
  // Takes a body of one file apart; false when it is not one whole such
  // body.
  static bool Parse(const uint8_t *body, size_t size, std::string &path, TextEncoding &encoding,
                    std::vector<TextFile::Hunk> &hunks);
};

} // namespace kindrel
