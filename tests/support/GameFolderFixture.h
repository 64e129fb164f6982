#pragma once

#include "engine/PackageWriter.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace kindrel {

// A game folder in a temporary folder, written from a map of files, and
// compared as the player sees it.
class GameFolderFixture : public testing::Test {
protected:
  GameFolderFixture() = default;
  // tempParent: the folder the temporary folder goes in, with a trailing '/'.
  explicit GameFolderFixture(const std::string &tempParent) : dir(tempParent) {}

  struct Tree {
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    bool operator==(const Tree &) const = default;
  };

  std::string GamePath() const { return dir.PathOf("game") + "/"; }
  std::string UninstallerPath() const { return GamePath() + "Fennwick\\Uninstall mod.run"; }

  // Replaces the game folder by these files (relative paths with
  // backslashes).
  void WriteGame(const std::map<std::string, std::string> &game);
  // Writes the installer (beside the game folder) with a stand-in program
  // image; returns its path.
  std::string WriteInstaller(const PackageWriter &writer, const std::string &name = "mod.run");
  // The game folder without the uninstallers' own folder, which goes with
  // the last uninstaller.
  Tree Snapshot() const;
  // Fails the test with a line per file or folder that differs; false then.
  bool ExpectSame(const Tree &before, const std::string &context) const;

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;
};

} // namespace kindrel
