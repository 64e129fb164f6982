/*
 * Deletes entries from Vice City archives. It opens the file as a Vice City archive, and open
 * errors show the plain box.
 */
#include "TVxActionGTADeleteVC.h"

#include "ImgArchiveVC.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTADeleteVC::TVxActionGTADeleteVC() : TVxImgAction(StepKind::Delete, "N4", true) {}

std::string TVxActionGTADeleteVC::GetDiscriptionAction() {
  return Phrase(ImgPhrase::ImportInstructions);
}

std::unique_ptr<ImgArchive> TVxActionGTADeleteVC::OpenIMG(const std::string &path,
                                                          const std::string &archivePath,
                                                          ImgError &failure) {
  return ImgArchiveVC::OpenIMG(ActionManager()->Files(), path, archivePath, failure);
}

void TVxActionGTADeleteVC::ShowOpenError(const ImgError &) {
  ShowPlainError();
}

} // namespace kindrel
