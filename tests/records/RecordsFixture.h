#pragma once

#include "records/RegistryRecords.h"

#include "engine/TVxActionManager.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixRegistry.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kindrel {

// A shell whose special folders are fixed and whose deletions are real and
// counted.
class RecordsShell : public Shell {
public:
  std::string GetSpecialFolder(SpecialFolder folder) override;
  bool DeleteTree(const std::string &path) override;
  std::vector<std::string> deleted;
  std::string windowsDrive = "C:/";
};

// The records of one window: a real registry store and a real database file
// in a temporary folder, and a manager whose DataConfig holds what the info
// actions would put there.
class RecordsFixture : public testing::Test {
protected:
  static constexpr const char *Game = "GTA San Andreas";

  // Puts a mod's values into DataConfig; a model other than "" makes it a
  // mod that replaces that vehicle.
  void Mod(const std::string &id, const std::string &name, const std::string &model = "");
  // Creates the database file with the two tables (or without
  // mod_description) and registers it with both values.
  std::string CreateDatabase(bool withModTable = true);
  // Every row of a query on the database file, each column as text ("NULL"
  // for a null).
  std::vector<std::vector<std::string>> Query(const std::string &sql) const;
  // The values of a registry key (LocalMachine), in order.
  std::vector<std::pair<std::string, std::string>> KeyValues(const std::string &key);
  std::string FolderKey(const std::string &folder) const {
    return RegistryRecords::FolderKey(Game, folder);
  }

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;
  PosixRegistry registry{dir.PathOf("registry.sqlite3")};
  RecordsShell shell;
  TVxActionManager manager{files, dialogs};
  RegistryRecords records{registry, shell, manager};
};

} // namespace kindrel
