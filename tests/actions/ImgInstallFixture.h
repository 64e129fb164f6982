#pragma once

#include "actions/archives/ImgCipher.h"
#include "engine/PackageWriter.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgReader.h"
#include "tests/support/ImgTestBodies.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kindrel {

enum class ImgVersion { VC, SA, IV };

// A game folder ("game/") and installers in a temporary folder, and the
// means to run them in-process with the file actions and the archive
// actions of one archive version bound to a real manager.
class ImgInstallFixture : public testing::Test {
public:
  // The archive every test uses, "models\\gta3.img" (and "models\\gta3.dir"
  // for VC).
  static constexpr const char *GameArchive = "models\\gta3.img";
  // Data with a pattern that tells every byte's place.
  static std::string Data(char tag, size_t size);

protected:
  struct RunOptions {
    ImgVersion version = ImgVersion::SA;
    bool autoInstall = true;
    bool creatingBacup = true;
    // false: no uninstaller path at all, so no undo records are written.
    bool uninstaller = true;
    // The uninstaller's file name in the game's "Fennwick" folder.
    std::string uninstallerName = "Uninstall mod.run";
    std::string language = "EN";
    std::optional<ImgCipher::Key> key;
    // Runs after loading, before Start (to fill DataConfig, for instance).
    std::function<void(TVxActionManager &)> prepare;
  };
  struct Outcome {
    bool complete = false;
    bool rolledBack = false;
    bool actionFailed = false;
    bool selfDelete = false;
    int errorEvents = 0;
    std::string packageError;
  };

  std::string WriteInstaller(const PackageWriter &writer, const std::string &name = "mod.run");
  PackageWriter ModPackage() const;
  // An installer with the given archive steps (N3 install, N4 delete).
  std::string Installer(const std::vector<std::pair<int, PackageBody>> &steps);

  Outcome Install(const std::string &installer, FileSystem &fs, const RunOptions &options);
  Outcome Install(const std::string &installer, const RunOptions &options) {
    return Install(installer, files, options);
  }
  Outcome Install(const std::string &installer) { return Install(installer, files, RunOptions()); }
  Outcome Uninstall(FileSystem &fs, const RunOptions &options);
  Outcome Uninstall(const RunOptions &options) { return Uninstall(files, options); }
  Outcome Uninstall() { return Uninstall(files, RunOptions()); }

  std::string GamePath() const { return dir.PathOf("game") + "/"; }
  std::string UninstallerPath(const std::string &name = "Uninstall mod.run") const {
    return GamePath() + "Fennwick\\" + name;
  }
  // The game folder without the uninstaller's folder.
  std::map<std::string, std::string> GameFiles() const;

  void WriteGame(const std::string &relative, const std::string &bytes) {
    dir.WriteFile("game/" + relative, bytes);
  }
  std::string ReadGame(const std::string &relative) const {
    return dir.ReadFile("game/" + relative);
  }
  // The archive's files as bytes: "models/gta3.img" and, where there is one,
  // "models/gta3.dir".
  std::map<std::string, std::string> ArchiveFiles() const;
  // Equal byte strings; else where they first differ and their sizes, which
  // stays readable where a dump of both would not.
  static testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected);
  static testing::AssertionResult SameFiles(const std::map<std::string, std::string> &actual,
                                            const std::map<std::string, std::string> &expected);
  // Writes the game archive from entries; ReadArchive reads it back with
  // the test reader.
  void WriteArchive(ImgVersion version, const std::vector<ImgBuilder::Entry> &entries,
                    bool encrypted = false);
  ImgReader::Archive ReadArchive(ImgVersion version) const;

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;

private:
  Outcome Run(TVxActionManager &manager, const RunOptions &options, bool install);
};

} // namespace kindrel
