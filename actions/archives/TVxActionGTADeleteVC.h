#pragma once

#include "TVxImgAction.h"

#include <memory>
#include <string>

namespace kindrel {

// "N4" for Vice City archives: removes entries from the `.dir`; the data
// stays in the `.img`. Does nothing in manual mode.
class TVxActionGTADeleteVC : public TVxImgAction {
public:
  TVxActionGTADeleteVC();

  void WriteToReadme() override {}
  std::string GetDiscriptionAction() override;
  void ShowErrorMessageInstall() {}

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
};

} // namespace kindrel
