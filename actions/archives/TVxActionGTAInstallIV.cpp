#include "TVxActionGTAInstallIV.h"

#include "ImgArchiveIV.h"

#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

namespace kindrel {

TVxActionGTAInstallIV::TVxActionGTAInstallIV() : TVxImgAction(StepKind::Install, "N3", true) {}

std::string TVxActionGTAInstallIV::GetDiscriptionAction() {
  return Phrase(7);
}

void TVxActionGTAInstallIV::WriteToReadme() {
  WriteImportReadme(true);
}

uint32_t TVxActionGTAInstallIV::GetResID(std::string_view name) {
  return ImgArchiveIV::GetResID(name);
}

bool TVxActionGTAInstallIV::DecryptIMG(const std::string &path) {
  return ActionManager() && ImgCipher::DecryptIMG(ActionManager()->Files(), path, key_);
}

bool TVxActionGTAInstallIV::WriteMetka(const std::string &path) {
  return DecryptIMG(path) && ImgArchiveIV::WriteMetka(ActionManager()->Files(), path);
}

void TVxActionGTAInstallIV::MarkFailed() {
  TVxActionManager &manager = *ActionManager();
  manager.RollbackStarted = true;
  manager.SelfDelete = false;
  manager.ActionFailed = false;
}

void TVxActionGTAInstallIV::ShowErrorMessageInstall(uint32_t code) {
  ShowImportError(code);
  MarkFailed();
}

std::unique_ptr<ImgArchive> TVxActionGTAInstallIV::OpenIMG(const std::string &path,
                                                           const std::string &archivePath) {
  TVxActionManager &manager = *ActionManager();
  const bool quiet = RollbackRunning();
  if (!DecryptIMG(path)) {
    if (!quiet) {
      manager.DialogsPort().MessageBox(Phrase(8), Phrase(15), MessageIcon::None, MessageButtons::Ok,
                                       false);
      MarkFailed();
      if (manager.OnError)
        manager.OnError(this);
    }
    return nullptr;
  }
  auto archive = ImgArchiveIV::OpenIMG(manager.Files(), path, archivePath);
  if (!archive && !quiet) {
    const uint32_t code = LastSystemError();
    if (manager.OnError)
      manager.OnError(this);
    ShowErrorMessageInstall(code);
  }
  return archive;
}

void TVxActionGTAInstallIV::MapName(std::string &entryName) {
  if (ActionManager()->DataConfig.SectionExists(ComponentID()))
    MapNameByKeys(entryName);
}

} // namespace kindrel
