/*
 * Archive-test counterpart of the file-install fixture. BoundActions picks install and delete
 * actions for the archive version and hands the key to the IV actions and the restore action. Run
 * prepares the manager either to install or to uninstall, calls Start and collects the outcome,
 * including a count of error events and the SelfDelete value. WriteArchive and ReadArchive build
 * and parse models/gta3.img, plus models/gta3.dir for VC, in the game folder. SameBytes and
 * SameFiles compare with a message naming the first difference, and Data makes patterned bytes.
 */
#include "ImgInstallFixture.h"

#include "actions/archives/TVxActionGTADeleteIV.h"
#include "actions/archives/TVxActionGTADeleteSA.h"
#include "actions/archives/TVxActionGTADeleteVC.h"
#include "actions/archives/TVxActionGTAInstallIV.h"
#include "actions/archives/TVxActionGTAInstallSA.h"
#include "actions/archives/TVxActionGTAInstallVC.h"
#include "actions/archives/TVxActionRestoreImg.h"
#include "actions/files/TVxActionDelete.h"
#include "actions/files/TVxCopyAction.h"
#include "actions/info/TVxModDescriptionData.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/TestBodies.h"

#include <algorithm>

namespace kindrel {

namespace {

// The actions of one run, bound in the program's order.
struct BoundActions {
  // The fixed actions are constructed before the constructor body runs; install and erase are
  // chosen in it.
  TVxCopyAction copy;
  TVxActionDelete remove;
  TVxModDescriptionData description;
  std::unique_ptr<TVxAction> install;
  std::unique_ptr<TVxAction> erase;
  TVxActionRestoreImg restore;

  // key only reaches the IV install and delete actions and the restore action.
  BoundActions(TVxActionManager &manager, ImgVersion version,
               const std::optional<ImgCipher::Key> &key) {
    switch (version) {
    case ImgVersion::VC:
      install = std::make_unique<TVxActionGTAInstallVC>();
      erase = std::make_unique<TVxActionGTADeleteVC>();
      break;
    case ImgVersion::SA:
      install = std::make_unique<TVxActionGTAInstallSA>();
      erase = std::make_unique<TVxActionGTADeleteSA>();
      break;
    case ImgVersion::IV: {
      auto installIV = std::make_unique<TVxActionGTAInstallIV>();
      auto eraseIV = std::make_unique<TVxActionGTADeleteIV>();
      installIV->ImgArchiveKey(key);
      eraseIV->ImgArchiveKey(key);
      install = std::move(installIV);
      erase = std::move(eraseIV);
      break;
    }
    }
    // The restore action gets the key whatever the version.
    restore.ImgArchiveKey(key);
    // All six actions are bound to the manager in this order.
    for (TVxAction *action : {static_cast<TVxAction *>(&copy), static_cast<TVxAction *>(&remove),
                              static_cast<TVxAction *>(&description), install.get(), erase.get(),
                              static_cast<TVxAction *>(&restore)})
      action->ActionManager(&manager);
  }
};

} // namespace

std::string ImgInstallFixture::WriteInstaller(const PackageWriter &writer,
                                              const std::string &name) {
  PackageBody image;
  image.Bytes("#!/bin/false\nprogram image stand-in\n");
  const std::string path = dir.PathOf(name);
  EXPECT_EQ(writer.Write(path, image), "");
  return path;
}

PackageWriter ImgInstallFixture::ModPackage() const {
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Archive mod", "An archive mod."));
  return writer;
}

// Step records follow the description record numbered 1, each with its own number, in the order
// given.
std::string ImgInstallFixture::Installer(const std::vector<std::pair<int, PackageBody>> &steps) {
  PackageWriter writer = ModPackage();
  for (const auto &[number, body] : steps)
    writer.AddStepRecord(uint32_t(number), body);
  return WriteInstaller(writer);
}

ImgInstallFixture::Outcome ImgInstallFixture::Run(TVxActionManager &manager,
                                                  const RunOptions &options, bool install) {
  Outcome outcome;
  // Each error event the manager raises adds one to errorEvents.
  manager.OnError = [&outcome](TVxLangSource *) { ++outcome.errorEvents; };
  // The actions are bound before LoadData and live until Run returns, so they cover Start.
  BoundActions actions(manager, options.version, options.key);
  manager.SiteUrl = "https://fennwick.example/";
  manager.LoadData();
  manager.SelfDelete = false;
  manager.CurrentLanguage(options.language);
  if (install) {
    manager.AutoInstall = options.autoInstall;
    manager.GamePath(GamePath());
    if (options.autoInstall)
      manager.Files().ForceDirectories(GamePath() + "Fennwick\\");
    // With options.uninstaller false, UninstallerPath is left empty.
    manager.UninstallerPath =
        options.uninstaller ? UninstallerPath(options.uninstallerName) : std::string();
    manager.CreatingBacup = options.creatingBacup;
  } else {
    // When uninstalling, the game folder is the description's DefaultPath, read from the
    // uninstaller by LoadData.
    EXPECT_FALSE(manager.Installator) << "an uninstaller says so in its V1 record";
    manager.AutoInstall = true;
    manager.GamePath(actions.description.DefaultPath());
  }
  // SelfDelete is set to true just before Start, so outcome.selfDelete reports the value Start
  // leaves starting from true.
  manager.SelfDelete = true;
  // prepare runs after every other setting, so a test can override any of them.
  if (options.prepare)
    options.prepare(manager);
  outcome.complete = manager.Start();
  outcome.rolledBack = manager.RollbackStarted;
  outcome.actionFailed = manager.ActionFailed;
  outcome.selfDelete = manager.SelfDelete;
  // Every outcome field is read right after Start, before SelfDelete is reset below.
  outcome.packageError = manager.PackageError;
  // The manager must not delete the running file of a test.
  manager.SelfDelete = false;
  return outcome;
}

ImgInstallFixture::Outcome ImgInstallFixture::Install(const std::string &installer, FileSystem &fs,
                                                      const RunOptions &options) {
  TVxActionManager manager(fs, dialogs);
  manager.ExeName = installer;
  manager.FileName = installer;
  return Run(manager, options, true);
}

ImgInstallFixture::Outcome ImgInstallFixture::Uninstall(FileSystem &fs, const RunOptions &options) {
  TVxActionManager manager(fs, dialogs);
  manager.FileName = UninstallerPath(options.uninstallerName);
  return Run(manager, options, false);
}

std::map<std::string, std::string> ImgInstallFixture::GameFiles() const {
  auto snapshot = dir.Snapshot("game");
  std::erase_if(snapshot, [](const auto &entry) { return entry.first.starts_with("Fennwick/"); });
  return snapshot;
}

void ImgInstallFixture::WriteArchive(ImgVersion version,
                                     const std::vector<ImgBuilder::Entry> &entries,
                                     bool encrypted) {
  switch (version) {
  case ImgVersion::VC: {
    // VC keeps its entry list in a separate dir file, so both files are written.
    const auto [img, dirFile] = ImgBuilder::VC(entries);
    WriteGame("models/gta3.img", img);
    WriteGame("models/gta3.dir", dirFile);
    break;
  }
  case ImgVersion::SA:
    WriteGame("models/gta3.img", ImgBuilder::SA(entries));
    break;
  case ImgVersion::IV: {
    const std::string plain = ImgBuilder::IV(entries);
    // Only IV archives can be written encrypted, with the test key.
    WriteGame("models/gta3.img",
              encrypted ? ImgEncryption::EncryptIV(plain, ImgEncryption::TestKey()) : plain);
    break;
  }
  }
}

ImgReader::Archive ImgInstallFixture::ReadArchive(ImgVersion version) const {
  switch (version) {
  case ImgVersion::VC:
    return ImgReader::ReadVC(ReadGame("models/gta3.img"), ReadGame("models/gta3.dir"));
  case ImgVersion::SA:
    return ImgReader::ReadSA(ReadGame("models/gta3.img"));
  case ImgVersion::IV:
    break;
  }
  // Any version other than VC or SA is read as IV.
  return ImgReader::ReadIV(ReadGame("models/gta3.img"));
}

std::map<std::string, std::string> ImgInstallFixture::ArchiveFiles() const {
  std::map<std::string, std::string> files;
  // Only files that exist are listed, so SA and IV archives yield the img alone.
  for (const char *name : {"models/gta3.img", "models/gta3.dir"}) {
    if (dir.Exists(std::string("game/") + name))
      files[name] = ReadGame(name);
  }
  return files;
}

testing::AssertionResult ImgInstallFixture::SameBytes(const std::string &actual,
                                                      const std::string &expected) {
  if (actual == expected)
    return testing::AssertionSuccess();
  // When one string is a prefix of the other, the offset is the shorter length; for example,
  // actual "abc" against expected "abcd" gives "3 bytes instead of 4, first difference at offset
  // 3".
  const auto mismatch =
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size()
         << ", first difference at offset " << (mismatch.first - actual.begin());
}

testing::AssertionResult
ImgInstallFixture::SameFiles(const std::map<std::string, std::string> &actual,
                             const std::map<std::string, std::string> &expected) {
  // Expected names are checked first, then unexpected extras; the first failure found is the one
  // returned.
  for (const auto &[name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end())
      return testing::AssertionFailure() << name << " is missing";
    if (const auto same = SameBytes(found->second, bytes); !same)
      return testing::AssertionFailure() << name << ": " << same.message();
  }
  for (const auto &[name, bytes] : actual) {
    if (!expected.count(name))
      return testing::AssertionFailure() << name << " was not there before";
  }
  return testing::AssertionSuccess();
}

std::string ImgInstallFixture::Data(char tag, size_t size) {
  std::string data(size, tag);
  for (size_t i = 0; i < size; ++i)
    data[i] = char(tag + char(i % 13) + char((i / 2048) * 3));
  return data;
}

} // namespace kindrel
