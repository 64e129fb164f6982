#pragma once

#include "ImgCipher.h"
#include "TVxImgAction.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kindrel {

// "N3" for GTA IV archives: decrypts an encrypted archive for good at the
// step's first item, then adds and replaces entries in its tables. Manual
// mode, readme and error box are those of the San Andreas action.
class TVxActionGTAInstallIV : public TVxImgAction {
public:
  TVxActionGTAInstallIV();

  // The key of encrypted archives, from the settings; without one only
  // plain archives can be changed.
  void ImgArchiveKey(const std::optional<ImgCipher::Key> &key) { key_ = key; }

  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  // The error box, after which the run counts as failed without a rollback
  // (no uninstaller is written then).
  void ShowErrorMessageInstall(uint32_t code);
  bool DecryptIMG(const std::string &path);
  static uint32_t GetResID(std::string_view name);
  // Adds "label.fw" to the archive at path (decrypting it first); true only
  // when it was added now.
  bool WriteMetka(const std::string &path);

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  // The decryption box, or the error box; either way the run counts as
  // failed without a rollback.
  void ShowOpenError(const ImgError &failure) override;
  std::string OpenFailureText(const ImgError &failure) const override;
  void MapName(std::string &entryName) override;

private:
  // The run is marked failed without a rollback.
  void MarkFailed();

  std::optional<ImgCipher::Key> key_;
  bool decryptFailed_ = false;
};

} // namespace kindrel
