// What an unattended install records, through the real programs: in the
// registered database, checked with the sqlite3 command-line tool, or else
// in the registry store, which the uninstaller's run clears again.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kindrel {
namespace {

// The sqlite3 program from the PATH (Debian's package "sqlite3").
std::string Sqlite3Program() {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
  for (std::string folder; std::getline(path, folder, ':');) {
    const std::string program = folder + "/sqlite3";
    if (::access(program.c_str(), X_OK) == 0)
      return program;
  }
  return {};
}

class RecordsUnattended : public testing::Test {
protected:
  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, 0);
    dir.WriteFile("mod/files/oceanic.dff", "model bytes\r\n");
    dir.WriteFile("mod/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 4242, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Bob's Oceanic"}],
      "steps": [{"id": "N1", "files": [
          {"path": "models\\oceanic.dff", "source": "files/oceanic.dff"}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
         dir.PathOf("oceanic.run")},
        0);
  }

  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(
        argv, {{"KINDREL_REGISTRY", store}, {"LANG", "C"}, {"XDG_DATA_HOME", dir.PathOf("data")}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  ChildProcess Install() {
    return Run({dir.PathOf("oceanic.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  }

  // The keys of the registry store below the game's key, as kindrel-pack
  // lists them.
  std::map<std::string, nlohmann::json> GameKeys() {
    const auto listed = Run({KINDREL_PACK_PROGRAM, "registry", "--json"}, 0);
    std::map<std::string, nlohmann::json> keys;
    const std::string prefix = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Fennwick\\GTA San Andreas\\";
    const nlohmann::json listing = nlohmann::json::parse(listed.out);
    for (const auto &key : listing["keys"]) {
      const std::string name = key["key"];
      if (name.starts_with(prefix))
        keys[name.substr(prefix.size())] = key["values"];
    }
    return keys;
  }

  TempDir dir;
  std::string store = dir.PathOf("registry.sqlite3");
};

TEST_F(RecordsUnattended, AnInstallIsRecordedInTheRegisteredDatabase) {
  const std::string sqlite3 = Sqlite3Program();
  ASSERT_NE(sqlite3, "") << "the sqlite3 program is missing (scripts/setup.sh installs it)";
  MarkGameFolder(dir.PathOf("game"));
  Run({KINDREL_PACK_PROGRAM, "sample-records", dir.PathOf("db")}, 0);
  const std::string database = dir.PathOf("db/installed-mods.sqlite3");

  const auto installed = Install();
  EXPECT_EQ(installed.err, "");
  const std::string game = dir.PathOf("game") + "\\";
  const auto rows = Run({sqlite3, database,
                         "SELECT g.NAME, g.PATH, m.ID, m.NAME, m.MODEL, m.CATEGORY FROM"
                         " mod_description m JOIN game_description g ON g.ID = m.GAME_ID"},
                        0);
  EXPECT_EQ(rows.out, game + "|" + game + "|4242|Bob's Oceanic|0z|2\n");
  EXPECT_TRUE(GameKeys().empty()) << "one store holds the record";

  // Installed again: the same row, rewritten.
  Install();
  EXPECT_EQ(Run({sqlite3, database, "SELECT count(*) FROM mod_description"}, 0).out, "1\n");

  // The database is the companion program's: the uninstaller leaves its row.
  Run({dir.PathOf("game/Fennwick/Uninstall oceanic.run"), "--unattended"}, 0);
  EXPECT_EQ(Run({sqlite3, database, "SELECT count(*) FROM mod_description"}, 0).out, "1\n");
}

TEST_F(RecordsUnattended, WithoutADatabaseTheRegistryRecordComesAndGoes) {
  MarkGameFolder(dir.PathOf("game"));
  EXPECT_EQ(Install().err, "");
  const std::string game = dir.PathOf("game") + "\\";
  auto keys = GameKeys();
  ASSERT_EQ(keys.size(), 2u) << "the folder's key and the mod's";
  const std::string folderKey = keys.begin()->first;
  EXPECT_EQ(keys[folderKey], nlohmann::json::parse(R"([
      {"name": "install", "type": "string", "data": ")" +
                                                   nlohmann::json(game).dump().substr(1) + R"(},
      {"name": "GameName", "type": "string", "data": "GTA San Andreas"},
      {"name": "AccountNum", "type": "integer", "data": 1}])"));
  const nlohmann::json &record = keys[folderKey + "\\4242"];
  ASSERT_EQ(record.size(), 10u);
  EXPECT_EQ(record[0], (nlohmann::json{{"name", "4242"}, {"type", "string"}, {"data", "oceanic"}}));
  EXPECT_EQ(record[2]["data"], "Bob's Oceanic");

  const auto removed = Run({dir.PathOf("game/Fennwick/Uninstall oceanic.run"), "--unattended"}, 0);
  EXPECT_EQ(removed.err, "");
  keys = GameKeys();
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_TRUE(keys.count(folderKey)) << "the account stays; the record is gone";
}

// A window's install gives the uninstaller a launcher in the applications
// menu; a removal without a window takes it away too, and only it.
TEST_F(RecordsUnattended, ARemovalWithoutAWindowTakesItsLauncherAway) {
  MarkGameFolder(dir.PathOf("game"));
  Install();
  const std::string menu = "data/applications/Fennwick/GTA San Andreas/";
  dir.WriteFile(menu + "Uninstall oceanic.desktop", "[Desktop Entry]\n");
  dir.WriteFile(menu + "Uninstall other.desktop", "[Desktop Entry]\n");
  const auto removed = Run({dir.PathOf("game/Fennwick/Uninstall oceanic.run"), "--unattended"}, 0);
  EXPECT_EQ(removed.err, "");
  EXPECT_FALSE(dir.Exists(menu + "Uninstall oceanic.desktop"));
  EXPECT_TRUE(dir.Exists(menu + "Uninstall other.desktop"));
}

TEST_F(RecordsUnattended, ARecordThatCannotBeWrittenIsOneLineAndNoFailure) {
  MarkGameFolder(dir.PathOf("game"));
  store = dir.Path(); // a folder is no registry store
  const auto installed = Install();
  EXPECT_EQ(installed.out, "Installation successfully completed! Enjoy the game!\n");
  EXPECT_EQ(installed.err.rfind("kindrel: the mod is installed but not recorded: ", 0), 0u)
      << installed.err;
  EXPECT_EQ(std::count(installed.err.begin(), installed.err.end(), '\n'), 1);
  EXPECT_EQ(dir.ReadFile("game/models/oceanic.dff"), "model bytes\r\n");
}

// A game folder met for the first time gets the archive marker, which the
// uninstaller leaves: everything else comes back as it was.
TEST_F(RecordsUnattended, AFreshFolderKeepsOnlyItsMarker) {
  const auto listing = [&] {
    return Run({KINDREL_PACK_PROGRAM, "img-list", dir.PathOf("game/models/gta3.img")}, 0).out;
  };
  const std::string before = listing();
  const std::string exe = dir.ReadFile("game/gta_sa.exe");
  Install();
  Run({dir.PathOf("game/Fennwick/Uninstall oceanic.run"), "--unattended"}, 0);
  const std::string after = listing();
  ASSERT_NE(after.find(" fwm.dff\n"), std::string::npos) << after;
  EXPECT_EQ(after.substr(after.find('\n')),
            before.substr(before.find('\n')) +
                after.substr(after.rfind("\n", after.size() - 2) + 1))
      << "the marker is the one entry added";
  EXPECT_EQ(dir.ReadFile("game/gta_sa.exe"), exe);
  EXPECT_FALSE(dir.Exists("game/models/oceanic.dff"));
}

// An archive restored from a backup made before the program met the folder
// lacks the marker; the next install must not take the folder for a fresh
// copy and throw away the uninstallers of the mods already in it.
TEST_F(RecordsUnattended, AnArchiveThatLostItsMarkerKeepsTheUninstallers) {
  const std::string unmarked = dir.ReadFile("game/models/gta3.img");
  Install();
  const std::string first = dir.PathOf("game/Fennwick/Uninstall oceanic.run");
  const std::string uninstaller = dir.ReadFile("game/Fennwick/Uninstall oceanic.run");
  dir.WriteFile("game/models/gta3.img", unmarked);

  dir.WriteFile("other/files/other.txt", "other mod\r\n");
  dir.WriteFile("other/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 77, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Other"}],
      "steps": [{"id": "N1", "files": [{"path": "data\\other.txt", "source": "files/other.txt"}]}]})");
  Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("other/manifest.json"), "-o",
       dir.PathOf("other.run")},
      0);
  const auto second =
      Run({dir.PathOf("other.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  EXPECT_EQ(second.err,
            "kindrel: " + dir.PathOf("game") +
                "\\models\\gta3.img lacks the program's marker: the folder's "
                "records were dropped, its Fennwick folder and uninstallers are kept\n");
  EXPECT_NE(dir.ReadFile("game/models/gta3.img"), unmarked) << "marked again";
  EXPECT_EQ(dir.ReadFile("game/Fennwick/Uninstall oceanic.run"), uninstaller);

  Run({first, "--unattended"}, 0);
  EXPECT_FALSE(dir.Exists("game/models/oceanic.dff"));
  EXPECT_EQ(dir.ReadFile("game/data/other.txt"), "other mod\r\n");
  Run({dir.PathOf("game/Fennwick/Uninstall other.run"), "--unattended"}, 0);
  EXPECT_FALSE(dir.Exists("game/data/other.txt"));
}

} // namespace
} // namespace kindrel
