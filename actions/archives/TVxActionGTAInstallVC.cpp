/*
 * Binds the shared archive step to Vice City archives: opening and the marker entry go through
 * ImgArchiveVC on the manager's file system, and open failures go to the shared import error box.
 * Names are mapped by key from the component's data config section, but only when the manager is
 * an installer, so an uninstaller's items keep their recorded names.
 */
#include "TVxActionGTAInstallVC.h"

#include "ImgArchiveVC.h"
#include "ImgNameMapping.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTAInstallVC::TVxActionGTAInstallVC() : TVxImgAction(StepKind::Install, "N3", true) {}

std::string TVxActionGTAInstallVC::GetDiscriptionAction() {
  return Phrase(ImgPhrase::Title);
}

void TVxActionGTAInstallVC::WriteToReadme() {
  // False: the readme names only the one archive tool.
  WriteImportReadme(false);
}

void TVxActionGTAInstallVC::ShowErrorMessageInstall(uint32_t code) {
  ShowImportError(code);
}

bool TVxActionGTAInstallVC::WriteMetka(const std::string &path) {
  return ActionManager() && ImgArchiveVC::WriteMetka(ActionManager()->Files(), path);
}

std::unique_ptr<ImgArchive> TVxActionGTAInstallVC::OpenIMG(const std::string &path,
                                                           const std::string &archivePath,
                                                           ImgError &failure) {
  return ImgArchiveVC::OpenIMG(ActionManager()->Files(), path, archivePath, failure);
}

void TVxActionGTAInstallVC::ShowOpenError(const ImgError &failure) {
  ShowErrorMessageInstall(failure.code);
}

void TVxActionGTAInstallVC::MapName(std::string &entryName) {
  const TVxActionManager &manager = *ActionManager();
  // Both conditions must hold, since mapping an item's name outside an installer would change
  // which entry the step touches.
  if (manager.Installator && manager.DataConfig.SectionExists(ComponentID()))
    ImgNameMapping::ByKeys(ActionManager()->DataConfig, ComponentID(), entryName);
}

} // namespace kindrel
