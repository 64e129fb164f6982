/*
 * Runs installers and uninstallers in-process for the file-action tests. WriteInstaller writes a
 * package after a short text program image. Install and Uninstall each build a fresh
 * TVxActionManager with FileActions bound, set its fields and pass it to Run. Run calls the hooks
 * around Start and collects the outcome. The fs parameter lets a test supply its own file system,
 * while dialogs are the fixture's shared fakes.
 */
#include "FileInstallFixture.h"

#include "actions/files/TVxActionRemoveFolder.h"
#include "actions/text/TVxActionGTASettings.h"
#include "actions/text/TVxActionReplaseString.h"
#include "actions/text/TVxActionRestoreLines.h"
#include "tests/support/TestBodies.h"

namespace kindrel {

namespace {

// Binds the seven actions to one manager. It is created next to the manager in Install and
// Uninstall, so the actions live through Start.
struct FileActions {
  explicit FileActions(TVxActionManager &manager) {
    for (TVxAction *action : std::initializer_list<TVxAction *>{
             &copy, &remove, &description, &settings, &strings, &removeFolder, &restoreLines})
      action->ActionManager(&manager);
  }
  TVxCopyAction copy;
  TVxActionDelete remove;
  TVxModDescriptionData description;
  TVxActionGTASettings settings;
  TVxActionReplaseString strings;
  TVxActionRemoveFolder removeFolder;
  TVxActionRestoreLines restoreLines;
};

} // namespace

std::string FileInstallFixture::WriteInstaller(const PackageWriter &writer,
                                               const std::string &name) {
  PackageBody image;
  // The package records follow these image bytes. Write is expected to return an empty string.
  image.Bytes("#!/bin/false\nprogram image stand-in\n");
  const std::string path = dir.PathOf(name);
  EXPECT_EQ(writer.Write(path, image), "");
  return path;
}

PackageWriter FileInstallFixture::ModPackage(const std::string &title) const {
  PackageWriter writer;
  // A single info record numbered 1 holds the description, whose text spans two CRLF-separated
  // lines.
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, title, "A test mod.\r\nTwo lines."));
  return writer;
}

FileInstallFixture::Outcome FileInstallFixture::Run(TVxActionManager &manager, const Hook &before,
                                                    const Hook &after) {
  // before sees the manager after LoadData and all settings, just ahead of Start.
  if (before)
    before(manager);
  Outcome outcome;
  // The outcome is taken before after runs, so whatever the after hook changes on the manager does
  // not show in it.
  outcome.complete = manager.Start();
  outcome.rolledBack = manager.RollbackStarted;
  outcome.packageError = manager.PackageError;
  if (after)
    after(manager);
  return outcome;
}

FileInstallFixture::Outcome FileInstallFixture::Install(const std::string &installer,
                                                        FileSystem &fs, const RunOptions &options,
                                                        const Hook &before, const Hook &after) {
  TVxActionManager manager(fs, dialogs);
  FileActions actions(manager);
  // The file names are set before LoadData, which loads the package they name.
  manager.ExeName = installer;
  manager.FileName = installer;
  manager.SiteUrl = "https://fennwick.example/";
  manager.LoadData();
  // Keeps the manager from deleting the installer file the test still owns.
  manager.SelfDelete = false;
  manager.CurrentLanguage(options.language);
  manager.AutoInstall = options.autoInstall;
  manager.GamePath(GamePath());
  // The uninstaller's folder under the game path is made first, because UninstallerPath lies
  // inside it.
  if (options.autoInstall)
    fs.ForceDirectories(GamePath() + "Fennwick\\");
  manager.UninstallerPath = UninstallerPath();
  manager.CreatingBacup = options.creatingBacup;
  return Run(manager, before, after);
}

FileInstallFixture::Outcome FileInstallFixture::Uninstall(const std::string &uninstaller,
                                                          FileSystem &fs, const Hook &before) {
  TVxActionManager manager(fs, dialogs);
  FileActions actions(manager);
  manager.FileName = uninstaller;
  manager.LoadData();
  EXPECT_FALSE(manager.Installator) << "an uninstaller says so in its V1 record";
  manager.CurrentLanguage("EN");
  manager.AutoInstall = true;
  // The game folder comes from the description record that LoadData read from the uninstaller
  // itself.
  manager.GamePath(actions.description.DefaultPath());
  return Run(manager, before, {});
}

std::map<std::string, std::string> FileInstallFixture::GameFiles() const {
  auto snapshot = Game();
  // Drops every path under "Fennwick/", the folder holding the uninstaller.
  std::erase_if(snapshot, [](const auto &entry) { return entry.first.starts_with("Fennwick/"); });
  return snapshot;
}

} // namespace kindrel
