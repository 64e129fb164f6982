#pragma once

#include "engine/TVxAction.h"

#include <string>
#include <vector>

namespace kindrel {

// "N7", held only by uninstallers: the folders an install created for its
// files, innermost first. Undone by removing each one that is empty by then;
// a folder that holds anything (another mod's files, the user's) stays.
// Body: a 32-bit count, then that many 1024-byte paths relative to the game
// folder.
class TVxActionRemoveFolder : public TVxAction {
public:
  TVxActionRemoveFolder();

  void InstallMod() override;
  bool ReadPastBody() override;

  // The folders of a relative file path that do not exist below the game
  // folder yet, innermost first ("a\b\c.txt" with "a" present: {"a\b"}).
  static std::vector<std::string> MissingFolders(const std::string &gamePath,
                                                 const std::string &filePath, FileSystem &files);
  // The body of a record for these folders.
  static std::vector<uint8_t> Body(const std::vector<std::string> &folders);
};

} // namespace kindrel
