/*
 * Deletes entries from San Andreas archives. It opens the file directly as a San Andreas archive
 * with no decryption step, and every open error shows the plain box.
 */
#include "TVxActionGTADeleteSA.h"

#include "ImgArchiveSA.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTADeleteSA::TVxActionGTADeleteSA() : TVxImgAction(StepKind::Delete, "N4", false) {}

std::string TVxActionGTADeleteSA::GetDiscriptionAction() {
  return Phrase(ImgPhrase::ImportInstructions);
}

std::unique_ptr<ImgArchive> TVxActionGTADeleteSA::OpenIMG(const std::string &path,
                                                          const std::string &archivePath,
                                                          ImgError &failure) {
  return ImgArchiveSA::OpenIMG(ActionManager()->Files(), path, archivePath, failure);
}

void TVxActionGTADeleteSA::ShowOpenError(const ImgError &) {
  ShowPlainError();
}

} // namespace kindrel
