#pragma once

#include "TVxImgAction.h"

#include <memory>
#include <string>

namespace kindrel {

// "N3" for Vice City archives (`.img` data beside a `.dir` directory): as
// the San Andreas action, with the name mapping only while installing and
// only by model file name, and one tool named in the readme.
class TVxActionGTAInstallVC : public TVxImgAction {
public:
  TVxActionGTAInstallVC();

  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  void ShowErrorMessageInstall(uint32_t code);
  // Adds "fwm.lbl" to the archive whose `.img` is at path, both files opened
  // exclusively; true only when it was added now.
  bool WriteMetka(const std::string &path);

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
  void MapName(std::string &entryName) override;
};

} // namespace kindrel
