#pragma once

#include "engine/TVxAction.h"

#include "platform/File.h"

#include <string>
#include <vector>

namespace kindrel {

// "N1": copies the files carried in the package into the game folder. While
// an uninstaller is written it first notes the folders it will create (an N7
// undo record), then saves each original (an N1 undo record) or notes a new
// file (an N2 undo record). In manual mode it unpacks the
// files into a folder for the user instead.
class TVxCopyAction : public TVxAction {
public:
  TVxCopyAction();

  void InstallMod() override;
  bool ReadPastBody() override;
  void GetLinks() override;
  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  // file: the file the copy failed on (empty: none known).
  void ShowErrorMessageInstall(uint32_t code, const std::string &file = {});

private:
  struct Failure {
    uint32_t code;
    std::string file;
  };
  // Carries out one entry whose header was read; false with the cause when
  // it failed. copied counts the entry's data bytes read from the package.
  bool InstallEntry(const uint8_t *header, uint32_t &copied, Failure &failure);
  // Notes the folders of the path that the copy will create (an N7 record).
  bool NoteNewFolders(const std::string &path);
  bool CopyData(File &target, uint32_t size, uint32_t &copied);
};

} // namespace kindrel
