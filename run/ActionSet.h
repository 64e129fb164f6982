#pragma once

#include "actions/archives/TVxActionGTADeleteImg.h"
#include "actions/archives/TVxActionGTAInstallImg.h"
#include "actions/archives/TVxActionRestoreImg.h"
#include "actions/files/TVxActionDelete.h"
#include "actions/files/TVxActionRemoveFolder.h"
#include "actions/files/TVxCopyAction.h"
#include "actions/info/TVxCustomHeaderData.h"
#include "actions/info/TVxInstallerDigest.h"
#include "actions/info/TVxModDescriptionData.h"
#include "actions/info/TVxReplaseModel.h"
#include "actions/info/TVxScrinsReader.h"
#include "actions/info/TVxUpploaderDescriptionData.h"
#include "actions/text/TVxActionGTASettings.h"
#include "actions/text/TVxActionReplaseString.h"
#include "actions/text/TVxActionRestoreLines.h"

namespace kindrel {

class TVxActionManager;

// The program's actions, one of each kind, bound to a manager in one fixed
// order: the order decides the order of the info records in an uninstaller.
class ActionSet {
public:
  explicit ActionSet(TVxActionManager &manager);

  TVxCopyAction copy;
  TVxActionDelete remove;
  TVxCustomHeaderData customHeader;
  TVxScrinsReader scrins;
  TVxModDescriptionData modDescription;
  TVxUpploaderDescriptionData uploader;
  TVxReplaseModel replaseModel;
  // Of our own kind; never kept in an uninstaller.
  TVxInstallerDigest digest;
  TVxActionGTASettings settings;
  // Each hands a step to the code of the archive version its file shows.
  TVxActionGTAInstallImg archiveInstall;
  TVxActionGTADeleteImg archiveDelete;
  TVxActionReplaseString replaseString;
  // Kinds only uninstallers hold, after the package's own.
  TVxActionRemoveFolder removeFolder;
  TVxActionRestoreLines restoreLines;
  TVxActionRestoreImg restoreImg;
};

} // namespace kindrel
