/*
 * Install action that picks the archive code per run by version. InstallMod resets version_ and
 * decryptFailed_ before the base run, and OpenByVersion receives both. ShowOpenError and MapName
 * branch on version_. IV keeps that action's failed-without-rollback handling, and None adds the
 * failure detail to the box.
 */
#include "TVxActionGTAInstallImg.h"

#include "ImgNameMapping.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

using Version = ImgVersionProbe::Version;

TVxActionGTAInstallImg::TVxActionGTAInstallImg() : TVxImgAction(StepKind::Install, "N3", true) {}

void TVxActionGTAInstallImg::InstallMod() {
  // Resetting before every run keeps the previous run's version and decryption state from choosing
  // this run's error box or mapping.
  version_ = Version::SA;
  decryptFailed_ = false;
  TVxImgAction::InstallMod();
}

std::string TVxActionGTAInstallImg::GetDiscriptionAction() {
  return Phrase(ImgPhrase::Title);
}

void TVxActionGTAInstallImg::WriteToReadme() {
  WriteImportReadme(true);
}

std::unique_ptr<ImgArchive> TVxActionGTAInstallImg::OpenIMG(const std::string &path,
                                                            const std::string &archivePath,
                                                            ImgError &failure) {
  return OpenByVersion(path, archivePath, version_, decryptFailed_, failure);
}

void TVxActionGTAInstallImg::ShowOpenError(const ImgError &failure) {
  TVxActionManager &manager = *ActionManager();
  // Non-IV versions show the import error box without marking the run failed. Only None passes
  // failure.detail, the text for a damaged archive.
  if (version_ != Version::IV) {
    ShowImportError(failure.code, version_ == Version::None ? failure.detail : std::string());
    return;
  }
  // The GTA IV action counts the run as failed without a rollback.
  const auto markFailed = [&manager] {
    manager.RollbackStarted = true;
    manager.SelfDelete = false;
    manager.ActionFailed = false;
  };
  // As in the GTA IV action, a decryption failure shows its own box, marks the run failed and then
  // calls OnError.
  if (decryptFailed_) {
    manager.DialogsPort().MessageBox(Phrase(ImgPhrase::Error), Phrase(ImgPhrase::DecryptFailed),
                                     MessageIcon::None, MessageButtons::Ok, false);
    markFailed();
    if (manager.OnError)
      manager.OnError(this);
    return;
  }
  if (manager.OnError)
    manager.OnError(this);
  ShowImportError(failure.code);
  markFailed();
}

std::string TVxActionGTAInstallImg::OpenFailureText(const ImgError &failure) const {
  if (!decryptFailed_)
    return TVxImgAction::OpenFailureText(failure);
  return Phrase(ImgPhrase::DecryptFailed) + "\n" + failure.detail;
}

void TVxActionGTAInstallImg::MapName(std::string &entryName) {
  const TVxActionManager &manager = *ActionManager();
  if (!manager.DataConfig.SectionExists(ComponentID()))
    return;
  // Vice City maps by keys only when manager.Installator is set, GTA IV always maps by keys, and
  // San Andreas or any other version maps by lines.
  switch (version_) {
  case Version::VC:
    if (manager.Installator)
      ImgNameMapping::ByKeys(manager.DataConfig, ComponentID(), entryName);
    break;
  case Version::IV:
    ImgNameMapping::ByKeys(manager.DataConfig, ComponentID(), entryName);
    break;
  default:
    ImgNameMapping::ByLines(manager.DataConfig, ComponentID(), entryName);
    break;
  }
}

} // namespace kindrel
