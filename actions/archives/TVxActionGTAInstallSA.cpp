/*
 * Binds the shared archive step to San Andreas archives: opening an archive and writing its marker
 * entry go through ImgArchiveSA on the manager's file system, and both open errors and install
 * errors end in the shared import error box. Entry names are rewritten line by line from the data
 * config section named by the component ID, if that section exists.
 */
#include "TVxActionGTAInstallSA.h"

#include "ImgArchiveSA.h"
#include "ImgNameMapping.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTAInstallSA::TVxActionGTAInstallSA() : TVxImgAction(StepKind::Install, "N3", true) {}

std::string TVxActionGTAInstallSA::GetDiscriptionAction() {
  return Phrase(ImgPhrase::Title);
}

void TVxActionGTAInstallSA::WriteToReadme() {
  // True: the readme names both archive tools, not one.
  WriteImportReadme(true);
}

void TVxActionGTAInstallSA::ShowErrorMessageInstall(uint32_t code) {
  ShowImportError(code);
}

bool TVxActionGTAInstallSA::WriteMetka(const std::string &path) {
  // Checks for a bound manager first, so an unbound action returns false rather than reaching the
  // file system.
  return ActionManager() && ImgArchiveSA::WriteMetka(ActionManager()->Files(), path);
}

std::unique_ptr<ImgArchive> TVxActionGTAInstallSA::OpenIMG(const std::string &path,
                                                           const std::string &archivePath,
                                                           ImgError &failure) {
  return ImgArchiveSA::OpenIMG(ActionManager()->Files(), path, archivePath, failure);
}

void TVxActionGTAInstallSA::ShowOpenError(const ImgError &failure) {
  ShowErrorMessageInstall(failure.code);
}

void TVxActionGTAInstallSA::MapName(std::string &entryName) {
  if (ActionManager()->DataConfig.SectionExists(ComponentID()))
    ImgNameMapping::ByLines(ActionManager()->DataConfig, ComponentID(), entryName);
}

} // namespace kindrel
