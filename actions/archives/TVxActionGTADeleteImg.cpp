/*
 * Delete action that hands version_ and decryptFailed_ to OpenByVersion, which picks the archive
 * code. decryptFailed_ then chooses between the base failure text and the decryption text.
 */
#include "TVxActionGTADeleteImg.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTADeleteImg::TVxActionGTADeleteImg() : TVxImgAction(StepKind::Delete, "N4", false) {}

std::string TVxActionGTADeleteImg::GetDiscriptionAction() {
  return Phrase(ImgPhrase::ImportInstructions);
}

std::unique_ptr<ImgArchive> TVxActionGTADeleteImg::OpenIMG(const std::string &path,
                                                           const std::string &archivePath,
                                                           ImgError &failure) {
  // The same members are passed on every open; decryptFailed_ is read afterwards by
  // OpenFailureText.
  return OpenByVersion(path, archivePath, version_, decryptFailed_, failure);
}

void TVxActionGTADeleteImg::ShowOpenError(const ImgError &) {
  ShowPlainError();
}

std::string TVxActionGTADeleteImg::OpenFailureText(const ImgError &failure) const {
  if (!decryptFailed_)
    return TVxImgAction::OpenFailureText(failure);
  return SharedPhrase(ImgPhrase::DecryptFailed) + "\n" + failure.detail;
}

} // namespace kindrel
