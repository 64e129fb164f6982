#include "ActionSet.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

ActionSet::ActionSet(TVxActionManager &manager) {
  // N1, N2, V3, V2, V1, V4, V6, V9, N6, N3, N4, N5.
  copy.ActionManager(&manager);
  remove.ActionManager(&manager);
  customHeader.ActionManager(&manager);
  scrins.ActionManager(&manager);
  modDescription.ActionManager(&manager);
  uploader.ActionManager(&manager);
  replaseModel.ActionManager(&manager);
  digest.ActionManager(&manager);
  settings.ActionManager(&manager);
  archiveInstall.ActionManager(&manager);
  archiveDelete.ActionManager(&manager);
  replaseString.ActionManager(&manager);
  removeFolder.ActionManager(&manager);
  restoreLines.ActionManager(&manager);
  restoreImg.ActionManager(&manager);
}

} // namespace kindrel
