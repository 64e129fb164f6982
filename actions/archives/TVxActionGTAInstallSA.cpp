#include "TVxActionGTAInstallSA.h"

#include "ImgArchiveSA.h"

#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

namespace kindrel {

TVxActionGTAInstallSA::TVxActionGTAInstallSA() : TVxImgAction(StepKind::Install, "N3", true) {}

std::string TVxActionGTAInstallSA::GetDiscriptionAction() {
  return Phrase(7);
}

void TVxActionGTAInstallSA::WriteToReadme() {
  WriteImportReadme(true);
}

void TVxActionGTAInstallSA::ShowErrorMessageInstall(uint32_t code) {
  ShowImportError(code);
}

bool TVxActionGTAInstallSA::WriteMetka(const std::string &path) {
  return ActionManager() && ImgArchiveSA::WriteMetka(ActionManager()->Files(), path);
}

std::unique_ptr<ImgArchive> TVxActionGTAInstallSA::OpenIMG(const std::string &path,
                                                           const std::string &archivePath) {
  auto archive = ImgArchiveSA::OpenIMG(ActionManager()->Files(), path, archivePath);
  if (!archive && !RollbackRunning())
    ShowErrorMessageInstall(LastSystemError());
  return archive;
}

void TVxActionGTAInstallSA::MapName(std::string &entryName) {
  if (ActionManager()->DataConfig.SectionExists(ComponentID()))
    MapNameByLines(entryName);
}

} // namespace kindrel
