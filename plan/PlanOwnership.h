#pragma once

#include "InstallPlan.h"

#include "run/InstalledMods.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <string>

namespace kindrel {

// Who changed before what a plan changes: the mods the folder's ledger
// lists. An install goes on top of them; an uninstaller of a listed mod
// puts back what it changed, or hands it up to a later mod that changed
// the same since.
class PlanOwnership {
public:
  // installed: the folder's mods as they are before the run. after: the
  // run's view, which holds the uninstaller that an install writes at
  // uninstallerPath (or, for an uninstaller, the one that ran).
  static void Fill(InstallPlan &plan, const InstalledMods &installed, FileSystem &after,
                   Dialogs &dialogs, const std::string &uninstallerPath);
};

} // namespace kindrel
