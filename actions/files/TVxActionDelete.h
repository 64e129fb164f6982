#pragma once

#include "engine/TVxAction.h"

#include <string>
#include <vector>

namespace kindrel {

// "N2": deletes files from the game folder. While an uninstaller is written
// each existing file is first saved as a one-file N1 undo record. In manual
// mode it deletes nothing and tells the player in the readme which files to
// remove.
class TVxActionDelete : public TVxAction {
public:
  TVxActionDelete();

  void InstallMod() override;
  bool ReadPastBody() override;
  void GetLinks() override;
  std::string GetDiscriptionAction() override;
  void WriteToReadme() override;

  // file: the file the removal failed on (empty: none known).
  void ShowMessageErrorDelete(uint32_t code, const std::string &file = {});

private:
  // Saves, then deletes one file; false with the system error on failure.
  // index: the path's place in the record, for the notice of a missing file.
  bool DeletePath(const uint8_t *pathField, std::string &detail, uint32_t index);

  std::vector<std::string> manualPaths_; // for the readme, in package order
};

} // namespace kindrel
