#pragma once

#include "RestoreLinesRecord.h"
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
// left alone. Failures are skipped silently, as in every undo run. The body
// is a RestoreLinesRecord.
class TVxActionRestoreLines : public TextEditAction {
public:
  TVxActionRestoreLines();

  // Puts lines back in an uninstaller; an installer holding this kind reads
  // past it.
  void InstallMod() override;
  bool ReadPastBody() override;

private:
  // Reads count hunks; false on a short read.
  bool ReadHunks(uint32_t count, std::vector<TextFile::Hunk> &hunks);
  bool ReadLines(uint32_t count, std::vector<std::string> &lines);
  void RestoreFile(const std::string &path, uint8_t encoding,
                   const std::vector<TextFile::Hunk> &hunks);
};

} // namespace kindrel
