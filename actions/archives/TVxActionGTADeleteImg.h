#pragma once

#include "ImgVersionProbe.h"
#include "TVxImgAction.h"

#include <memory>
#include <string>

namespace kindrel {

// "N4" as the program binds it: a step goes to the code of the archive
// version that its first item's file shows, as for TVxActionGTAInstallImg;
// a file of none of them is refused as a damaged archive. Like the San
// Andreas delete action it has no phrase table of its own and does nothing
// in manual mode.
class TVxActionGTADeleteImg : public TVxImgAction {
public:
  TVxActionGTADeleteImg();

  void WriteToReadme() override {}
  std::string GetDiscriptionAction() override;

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
  std::string OpenFailureText(const ImgError &failure) const override;

private:
  ImgVersionProbe::Version version_ = ImgVersionProbe::Version::SA;
  bool decryptFailed_ = false;
};

} // namespace kindrel
