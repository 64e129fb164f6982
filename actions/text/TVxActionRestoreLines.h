#pragma once

#include "TextEditAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// "N8", held only by uninstallers: the lines a text edit (N5, N6) changed in
// one file, as they are after the edit and as they were before it, so that
// the file comes back byte for byte. Hunks are undone last to first: where
// the file still holds the edited lines at their position, or else nearest
// to it (another mod inserted or removed lines meanwhile), the former lines
// go back; where they are gone (another mod changed those very lines), that
// place is left alone. A file that is missing or now has another encoding is
// left alone. Failures are skipped silently, as in every undo run.
//
// Body: a 32-bit file count, then per file
//   Path      1024  relative to the game folder, NUL-terminated, NUL-padded
//   Encoding     1  0 single-byte, 1 UTF-8 with mark, 2 UTF-16 LE, 3 UTF-16 BE
//   HunkCount    4
//   hunks: Position 4 (first line in the edited file, from 0), AfterCount 4,
//          BeforeCount 4, then the after lines and the before lines, each
//          a 32-bit byte count and the line's bytes with its line end.
class TVxActionRestoreLines : public TextEditAction {
public:
  static constexpr size_t FileHeaderSize = TextFieldSize + 1 + 4;
  static constexpr size_t HunkHeaderSize = 12;

  TVxActionRestoreLines();

  // Puts lines back in an uninstaller; an installer holding this kind reads
  // past it.
  void InstallMod() override;
  bool ReadPastBody() override;

  // The body of a record for one file.
  static std::vector<uint8_t> Body(const std::string &path, TextEncoding encoding,
                                   const std::vector<TextFile::Hunk> &hunks);

private:
  // Reads count hunks; false on a short read.
  bool ReadHunks(uint32_t count, std::vector<TextFile::Hunk> &hunks);
  bool ReadLines(uint32_t count, std::vector<std::string> &lines);
  void RestoreFile(const std::string &path, uint8_t encoding,
                   const std::vector<TextFile::Hunk> &hunks);
};

} // namespace kindrel
