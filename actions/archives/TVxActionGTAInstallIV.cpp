/*
 * Adds and replaces entries in GTA IV archives. Each open decrypts the file first and notes in
 * decryptFailed_ whether that failed; that flag then chooses the error box and the failure text.
 * Both error paths end with MarkFailed. Entry names are mapped by keys from the component's
 * DataConfig section.
 */
#include "TVxActionGTAInstallIV.h"

#include "ImgArchiveIV.h"
#include "ImgNameMapping.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

TVxActionGTAInstallIV::TVxActionGTAInstallIV() : TVxImgAction(StepKind::Install, "N3", true) {}

std::string TVxActionGTAInstallIV::GetDiscriptionAction() {
  return Phrase(ImgPhrase::Title);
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
  // Decryption comes first; if it fails, the label is not written.
  return DecryptIMG(path) && ImgArchiveIV::WriteMetka(ActionManager()->Files(), path);
}

// RollbackStarted is set while SelfDelete and ActionFailed are cleared, giving the
// failed-without-rollback state.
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
                                                           const std::string &archivePath,
                                                           ImgError &failure) {
  decryptFailed_ = !DecryptJournaled(path, archivePath, key_, failure);
  if (decryptFailed_)
    return nullptr;
  return ImgArchiveIV::OpenIMG(ActionManager()->Files(), path, archivePath, failure);
}

void TVxActionGTAInstallIV::ShowOpenError(const ImgError &failure) {
  TVxActionManager &manager = *ActionManager();
  if (decryptFailed_) {
    // On a decryption failure, the box is shown and the run marked failed before OnError runs. The
    // other path calls OnError before the error box.
    manager.DialogsPort().MessageBox(Phrase(ImgPhrase::Error), Phrase(ImgPhrase::DecryptFailed),
                                     MessageIcon::None, MessageButtons::Ok, false);
    MarkFailed();
    if (manager.OnError)
      manager.OnError(this);
    return;
  }
  if (manager.OnError)
    manager.OnError(this);
  ShowErrorMessageInstall(failure.code);
}

std::string TVxActionGTAInstallIV::OpenFailureText(const ImgError &failure) const {
  if (!decryptFailed_)
    return TVxImgAction::OpenFailureText(failure);
  return Phrase(ImgPhrase::DecryptFailed) + "\n" + failure.detail;
}

void TVxActionGTAInstallIV::MapName(std::string &entryName) {
  // Names stay as given when DataConfig has no section for this component.
  if (ActionManager()->DataConfig.SectionExists(ComponentID()))
    ImgNameMapping::ByKeys(ActionManager()->DataConfig, ComponentID(), entryName);
}

} // namespace kindrel
