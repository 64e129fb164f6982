#include "TVxActionGTADeleteIV.h"

#include "ImgArchiveIV.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTADeleteIV::TVxActionGTADeleteIV() : TVxImgAction(StepKind::Delete, "N4", true) {}

std::string TVxActionGTADeleteIV::GetDiscriptionAction() {
  return Phrase(7);
}

bool TVxActionGTADeleteIV::DecryptIMG(const std::string &path) {
  return ActionManager() && ImgCipher::DecryptIMG(ActionManager()->Files(), path, key_);
}

std::unique_ptr<ImgArchive> TVxActionGTADeleteIV::OpenIMG(const std::string &path,
                                                          const std::string &archivePath) {
  std::unique_ptr<ImgArchiveIV> archive;
  if (DecryptIMG(path))
    archive = ImgArchiveIV::OpenIMG(ActionManager()->Files(), path, archivePath);
  if (!archive && !RollbackRunning())
    ShowPlainError();
  return archive;
}

} // namespace kindrel
