/*
 * Deletes entries from GTA IV archives. OpenIMG first decrypts the file through DecryptJournaled
 * and records in decryptFailed_ whether that failed; only then does it open the file as an IV
 * archive. Open errors show the plain box. When decryption was the cause, the failure text names
 * it, using the shared phrase table.
 */
#include "TVxActionGTADeleteIV.h"

#include "ImgArchiveIV.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTADeleteIV::TVxActionGTADeleteIV() : TVxImgAction(StepKind::Delete, "N4", true) {}

std::string TVxActionGTADeleteIV::GetDiscriptionAction() {
  return Phrase(ImgPhrase::Title);
}

bool TVxActionGTADeleteIV::DecryptIMG(const std::string &path) {
  // Returns false when the action has no manager.
  return ActionManager() && ImgCipher::DecryptIMG(ActionManager()->Files(), path, key_);
}

std::unique_ptr<ImgArchive> TVxActionGTADeleteIV::OpenIMG(const std::string &path,
                                                          const std::string &archivePath,
                                                          ImgError &failure) {
  // decryptFailed_ is set on every open, so the flag always describes the latest attempt.
  decryptFailed_ = !DecryptJournaled(path, archivePath, key_, failure);
  if (decryptFailed_)
    return nullptr;
  return ImgArchiveIV::OpenIMG(ActionManager()->Files(), path, archivePath, failure);
}

void TVxActionGTADeleteIV::ShowOpenError(const ImgError &) {
  ShowPlainError();
}

std::string TVxActionGTADeleteIV::OpenFailureText(const ImgError &failure) const {
  if (!decryptFailed_)
    return TVxImgAction::OpenFailureText(failure);
  return SharedPhrase(ImgPhrase::DecryptFailed) + "\n" + failure.detail;
}

} // namespace kindrel
