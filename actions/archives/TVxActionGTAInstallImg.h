#pragma once

#include "ImgVersionProbe.h"
#include "TVxImgAction.h"

#include <memory>
#include <string>

namespace kindrel {

// "N3" as the program binds it: a step goes to the code of the archive
// version that its first item's file shows (San Andreas, Vice City, GTA IV
// plain or encrypted), with that version's name mapping and error box; a
// file of none of them is refused as a damaged archive. Manual mode, where
// no archive is looked at, and its readme are the San Andreas action's. The
// key of encrypted archives is the manager's ImgArchiveKey.
class TVxActionGTAInstallImg : public TVxImgAction {
public:
  TVxActionGTAInstallImg();

  void InstallMod() override;
  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
  std::string OpenFailureText(const ImgError &failure) const override;
  void MapName(std::string &entryName) override;

private:
  ImgVersionProbe::Version version_ = ImgVersionProbe::Version::SA;
  bool decryptFailed_ = false;
};

} // namespace kindrel
