#include "TVxActionGTAInstallVC.h"

#include "ImgArchiveVC.h"

#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

namespace kindrel {

TVxActionGTAInstallVC::TVxActionGTAInstallVC() : TVxImgAction(StepKind::Install, "N3", true) {}

std::string TVxActionGTAInstallVC::GetDiscriptionAction() {
  return Phrase(7);
}

void TVxActionGTAInstallVC::WriteToReadme() {
  WriteImportReadme(false);
}

void TVxActionGTAInstallVC::ShowErrorMessageInstall(uint32_t code) {
  ShowImportError(code);
}

bool TVxActionGTAInstallVC::WriteMetka(const std::string &path) {
  return ActionManager() && ImgArchiveVC::WriteMetka(ActionManager()->Files(), path);
}

std::unique_ptr<ImgArchive> TVxActionGTAInstallVC::OpenIMG(const std::string &path,
                                                           const std::string &archivePath) {
  auto archive = ImgArchiveVC::OpenIMG(ActionManager()->Files(), path, archivePath);
  if (!archive && !RollbackRunning())
    ShowErrorMessageInstall(LastSystemError());
  return archive;
}

void TVxActionGTAInstallVC::MapName(std::string &entryName) {
  const TVxActionManager &manager = *ActionManager();
  if (manager.Installator && manager.DataConfig.SectionExists(ComponentID()))
    MapNameByKeys(entryName);
}

} // namespace kindrel
