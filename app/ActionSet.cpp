#include "ActionSet.h"

#include "engine/TVxActionManager.h"

namespace kindrel {

ActionSet::ActionSet(TVxActionManager &manager) {
  // N1, N2, V3, V2, V1, V4, V6, N6, N3, N4, N5: the kinds not built yet
  // take their places in this list as they arrive.
  copy.ActionManager(&manager);
  remove.ActionManager(&manager);
  modDescription.ActionManager(&manager);
  settings.ActionManager(&manager);
  archiveInstall.ActionManager(&manager);
  archiveDelete.ActionManager(&manager);
  replaseString.ActionManager(&manager);
  removeFolder.ActionManager(&manager);
  restoreLines.ActionManager(&manager);
  restoreImg.ActionManager(&manager);
}

} // namespace kindrel
