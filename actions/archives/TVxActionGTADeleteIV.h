#pragma once

#include "ImgCipher.h"
#include "TVxImgAction.h"

#include <memory>
#include <optional>
#include <string>

namespace kindrel {

// "N4" for GTA IV archives: removes entries, decrypting an encrypted archive
// for good first. Does nothing in manual mode.
class TVxActionGTADeleteIV : public TVxImgAction {
public:
  TVxActionGTADeleteIV();

  // The key of encrypted archives, from the settings.
  void ImgArchiveKey(const std::optional<ImgCipher::Key> &key) { key_ = key; }

  void WriteToReadme() override {}
  std::string GetDiscriptionAction() override;
  void ShowErrorMessageInstall() {}
  bool DecryptIMG(const std::string &path);

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
  std::string OpenFailureText(const ImgError &failure) const override;

private:
  std::optional<ImgCipher::Key> key_;
  bool decryptFailed_ = false;
};

} // namespace kindrel
