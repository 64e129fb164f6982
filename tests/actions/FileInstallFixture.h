#pragma once

#include "actions/files/TVxActionDelete.h"
#include "actions/files/TVxCopyAction.h"
#include "actions/info/TVxModDescriptionData.h"
#include "engine/PackageWriter.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <memory>
#include <string>

namespace kindrel {

// A temporary folder holding a game folder ("game/") and installers, and the
// means to run an installer or uninstaller in-process with the file, mod
// description and text edit actions bound in the program's order.
class FileInstallFixture : public testing::Test {
protected:
  struct RunOptions {
    bool autoInstall = true;
    bool creatingBacup = true;
    std::string language = "EN";
  };
  // Runs on the manager: before once the package is loaded, after once
  // Start returned.
  using Hook = std::function<void(TVxActionManager &)>;
  struct Outcome {
    bool complete = false;   // Start ran to the end
    bool rolledBack = false; // RollbackStarted
    std::string packageError;
  };

  // Writes an installer of the given records (V1 first) into the temp folder.
  std::string WriteInstaller(const PackageWriter &writer, const std::string &name = "mod.run");
  PackageWriter ModPackage(const std::string &title = "Test mod") const;

  // Runs the installer file against game/, with the uninstaller written to
  // UninstallerPath(); fs lets tests inject faults.
  Outcome Install(const std::string &installer, FileSystem &fs, const RunOptions &options,
                  const Hook &before = {}, const Hook &after = {});
  Outcome Install(const std::string &installer) { return Install(installer, files, {}); }
  // Runs an uninstaller file whose V1 record names the game folder.
  Outcome Uninstall(const std::string &uninstaller, FileSystem &fs, const Hook &before = {});
  Outcome Uninstall() { return Uninstall(UninstallerPath(), files); }

  std::string GamePath() const { return dir.PathOf("game") + "/"; }
  std::string UninstallerPath() const { return GamePath() + "Fennwick\\Uninstall mod.run"; }
  std::map<std::string, std::string> Game() const { return dir.Snapshot("game"); }
  // The game folder without the uninstaller's own folder.
  std::map<std::string, std::string> GameFiles() const;

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;

private:
  Outcome Run(TVxActionManager &manager, const Hook &before, const Hook &after);
};

} // namespace kindrel
