#pragma once

#include "TVxImgAction.h"

#include <memory>
#include <string>

namespace kindrel {

// "N4" for San Andreas archives: removes the entries its step names. It
// also serves the uninstaller, whose blocks for added entries are its steps.
// It has no phrase table of its own and does nothing in manual mode.
class TVxActionGTADeleteSA : public TVxImgAction {
public:
  TVxActionGTADeleteSA();

  void WriteToReadme() override {}
  std::string GetDiscriptionAction() override;
  void ShowErrorMessageInstall() {}

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
};

} // namespace kindrel
