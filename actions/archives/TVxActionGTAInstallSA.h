#pragma once

#include "TVxImgAction.h"

#include <memory>
#include <string>

namespace kindrel {

// "N3" for San Andreas archives: puts each item of its step into the
// archive, replacing the entry of that name or adding a new one. In manual
// mode it extracts the files for an archive tool and says in the readme how
// to import them. Also adds the archive's marker entry (WriteMetka).
class TVxActionGTAInstallSA : public TVxImgAction {
public:
  TVxActionGTAInstallSA();

  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  // The error box for an archive that cannot be opened; sets no flag.
  void ShowErrorMessageInstall(uint32_t code);
  // Adds "fwm.dff" to the archive at path (a full path), opened exclusively.
  // True only when it was added now; false when it was there already, or the
  // archive is missing, locked or damaged. Needs the action to be bound.
  bool WriteMetka(const std::string &path);

protected:
  std::unique_ptr<ImgArchive> OpenIMG(const std::string &path, const std::string &archivePath,
                                      ImgError &failure) override;
  void ShowOpenError(const ImgError &failure) override;
  void MapName(std::string &entryName) override;
};

} // namespace kindrel
