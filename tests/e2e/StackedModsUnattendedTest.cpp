// Two mods over each other through the real programs: packed with
// kindrel-pack, installed as NAME.run and removed with the uninstallers they
// wrote, in either order.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/ImgReader.h"
#include "tests/support/StackedState.h"
#include "tests/support/SystemCallKill.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <set>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// What one mod puts where the other puts its own: data/x.txt, the Oceanic's
// settings line and the Oceanic's model in the archive.
struct ModData {
  std::string name;
  std::string file;
  std::string handling; // what follows the key
  std::string model;
};

const ModData ModA = {"a", "x.txt of mod A\r\n", "1800.0 4300.0 2.0 0.0 0.0 -0.15 75",
                      "DFF model of mod A's Oceanic\r\n" + std::string(2500, 'a')};
const ModData ModB = {"b", "x.txt of mod B, longer than A's\r\n",
                      "2100.0 5000.0 2.5 0.0 0.0 -0.2 80",
                      "DFF model of mod B's Oceanic\r\n" + std::string(300, 'b')};

class StackedModsUnattended : public testing::Test {
protected:
  void SetUp() override { Fresh(); }

  // A sample game folder in place of whatever was there.
  void Fresh() {
    std::filesystem::remove_all(dir.PathOf("game"));
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, 0);
    MarkGameFolder(dir.PathOf("game"));
    before = dir.Snapshot("game");
    folders = dir.Folders("game");
  }

  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(
        argv,
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}, {"LC_ALL", "C"}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  // Packs the mod's manifest in its own folder as folder/installer.
  std::string Pack(const ModData &mod, const std::string &folder, const std::string &installer) {
    dir.WriteFile(folder + "/files/x.txt", mod.file);
    dir.WriteFile(folder + "/files/oceanic.dff", mod.model);
    dir.WriteFile(folder + "/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Oceanic )" +
                                                 mod.name + R"("}],
      "steps": [
        {"id": "N1", "files": [{"path": "data/x.txt", "source": "files/x.txt"}]},
        {"id": "N6", "records": [{"path": "data/handling.cfg", "model_link": 0,
                                  "search_key": "OCEANIC", "replace_value": ")" +
                                                 mod.handling + R"("}]},
        {"id": "N3", "items": [{"archive": "models/gta3.img", "entry": "oceanic.dff",
                                "source": "files/oceanic.dff"}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf(folder + "/manifest.json"), "-o",
         dir.PathOf(folder + "/" + installer)},
        0);
    return dir.PathOf(folder + "/" + installer);
  }

  std::set<std::string> Uninstallers() const {
    std::set<std::string> found;
    std::error_code error;
    for (const auto &entry :
         std::filesystem::directory_iterator(dir.PathOf("game/Fennwick"), error))
      if (entry.path().filename().string().starts_with("Uninstall"))
        found.insert(entry.path().string());
    return found;
  }

  // Installs and returns the uninstaller the install wrote; empty (with the
  // test failed) when it wrote none.
  std::string Install(const std::string &installer) {
    const std::set<std::string> had = Uninstallers();
    Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, 0);
    std::vector<std::string> made;
    for (const std::string &path : Uninstallers())
      if (!had.contains(path))
        made.push_back(path);
    EXPECT_EQ(made.size(), 1u) << installer << " wrote " << made.size() << " new uninstallers";
    return made.size() == 1 ? made[0] : "";
  }

  void Remove(const std::string &uninstaller) {
    Run({uninstaller, "--unattended"}, 0);
    EXPECT_FALSE(dir.Exists(uninstaller.substr(dir.Path().size())))
        << uninstaller << " stays after its removal";
  }

  // The mod's file, settings line and archive entry are what the game shows.
  void ExpectShows(const ModData &mod, const std::string &when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(dir.Exists("game/data/x.txt") ? dir.ReadFile("game/data/x.txt") : "(absent)",
              mod.file);
    std::vector<std::string> oceanic;
    for (const std::string &line : StackedState::Lines(dir.ReadFile("game/data/handling.cfg")))
      if (line.starts_with("OCEANIC"))
        oceanic.push_back(line);
    EXPECT_EQ(oceanic, std::vector<std::string>{"OCEANIC " + mod.handling});
    const ImgReader::Archive archive = ImgReader::ReadSA(dir.ReadFile("game/models/gta3.img"));
    EXPECT_EQ(archive.problems, std::vector<std::string>{});
    const ImgReader::Entry *entry = archive.Find("oceanic.dff");
    ASSERT_NE(entry, nullptr) << "oceanic.dff is gone";
    // The models' first lines say whose they are.
    EXPECT_TRUE(entry->data.substr(0, mod.model.size()) == mod.model)
        << "oceanic.dff holds \"" << entry->data.substr(0, entry->data.find('\r')) << "\", not \""
        << mod.model.substr(0, mod.model.find('\r')) << "\"";
  }

  // The game as it was; the archive byte for byte, or in its entries and
  // their data.
  void ExpectOriginal(bool archiveExact) {
    Files after = dir.Snapshot("game");
    EXPECT_FALSE(dir.Exists("game/Fennwick")) << "the Fennwick folder stays";
    EXPECT_EQ(dir.Folders("game"), folders);
    Files want = before;
    const std::string archive = "models/gta3.img";
    if (!archiveExact && after.contains(archive)) {
      EXPECT_EQ(ImgReader::ReadSA(after[archive]).Summary(),
                ImgReader::ReadSA(want[archive]).Summary());
      after.erase(archive);
      want.erase(archive);
    }
    for (const auto &[path, bytes] : want) {
      const auto now = after.find(path);
      if (now == after.end())
        ADD_FAILURE() << path << " is gone";
      else if (now->second != bytes)
        ADD_FAILURE() << path << " differs from the game's";
    }
    for (const auto &[path, bytes] : after)
      if (!want.contains(path))
        ADD_FAILURE() << path << " stays";
  }

  TempDir dir;
  Files before;
  std::set<std::string> folders;
};

TEST_F(StackedModsUnattended, TheModInstalledLastShowsUntilItIsRemoved) {
  struct Order {
    const char *name;
    bool lastFirst; // B, installed last, removed first
  };
  for (const Order order : {Order{"A removed first", false}, Order{"B removed first", true}}) {
    SCOPED_TRACE(order.name);
    Fresh();
    const std::string uninstallA = Install(Pack(ModA, "a", "a.run"));
    ExpectShows(ModA, "A installed");
    const std::string uninstallB = Install(Pack(ModB, "b", "b.run"));
    ExpectShows(ModB, "B installed over A");
    ASSERT_FALSE(uninstallA.empty() || uninstallB.empty());

    Remove(order.lastFirst ? uninstallB : uninstallA);
    ExpectShows(order.lastFirst ? ModA : ModB, "one removed");
    Remove(order.lastFirst ? uninstallA : uninstallB);
    ExpectOriginal(order.lastFirst);
  }
}

TEST_F(StackedModsUnattended, TwoModsOfOneInstallerNameGetAnUninstallerEach) {
  const std::string uninstallA = Install(Pack(ModA, "one", "mod.run"));
  const std::string uninstallB = Install(Pack(ModB, "two", "mod.run"));
  ExpectShows(ModB, "both installed");
  ASSERT_FALSE(uninstallA.empty() || uninstallB.empty());
  EXPECT_NE(uninstallA, uninstallB);

  Remove(uninstallB);
  ExpectShows(ModA, "the second removed");
  Remove(uninstallA);
  ExpectOriginal(true);
}

TEST_F(StackedModsUnattended, AnInstallerRunTwiceInsertsItsLineOnceAndTakesItAway) {
  const std::string line = "999,\tbravura,\tbravura,\tcar,\tBRAVURA,\tBRAVURA,\tnull,\tnormal,"
                           "\t10,\t0,\t0,\t-1,\t0.7,\t0.7,\t0";
  dir.WriteFile("ide/manifest.json", R"({
    "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
              "default_path": "", "publish": 1, "title": "Bravura"}],
    "steps": [{"id": "N5", "records": [
      {"search_type": "stWholeLine", "replace_type": "rtInsertAfter",
       "path": "data/vehicles.ide", "search_text": "cars",
       "replace_text": "999,\tbravura,\tbravura,\tcar,\tBRAVURA,\tBRAVURA,\tnull,\tnormal,\t10,\t0,\t0,\t-1,\t0.7,\t0.7,\t0",
       "inserting": true}]}]})");
  Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("ide/manifest.json"), "-o",
       dir.PathOf("ide/bravura.run")},
      0);
  const auto count = [&] {
    const auto lines = StackedState::Lines(dir.ReadFile("game/data/vehicles.ide"));
    return std::count(lines.begin(), lines.end(), line);
  };

  const std::string uninstaller = Install(dir.PathOf("ide/bravura.run"));
  EXPECT_EQ(count(), 1);
  Run({dir.PathOf("ide/bravura.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  EXPECT_EQ(count(), 1) << "after the second run";
  ASSERT_FALSE(uninstaller.empty());
  EXPECT_EQ(Uninstallers(), std::set<std::string>{uninstaller});

  Remove(uninstaller);
  EXPECT_EQ(count(), 0) << "after the removal";
  ExpectOriginal(false);
}

// The lower mod's removal killed with SIGKILL at each of its writes, syncs,
// renames, truncations and deletions (strace stops it there). The next run
// in the folder, whichever it is, finishes or undoes that removal, and each
// thing shows what the mods still installed say; once both are gone the
// game is its own again.
TEST_F(StackedModsUnattended, ARemovalKilledAtAnySystemCallIsSettledByTheNextRun) {
  // The test command installs strace.
  if (const std::string why = SystemCallKill::WhyNot(); !why.empty()) {
    ASSERT_NE(why, "strace is not installed");
    GTEST_SKIP() << why;
  }
  const std::string installerA = Pack(ModA, "a", "a.run");
  const std::string installerB = Pack(ModB, "b", "b.run");
  std::string table;
  int kills = 0;
  for (const char *call : {"pwrite64", "write", "fdatasync", "ftruncate", "rename", "unlink"}) {
    for (int at = 1;; ++at) {
      const std::string point = std::string(call) + "#" + std::to_string(at);
      SCOPED_TRACE(point);
      Fresh();
      const std::string uninstallA = Install(installerA);
      const std::string uninstallB = Install(installerB);
      ASSERT_FALSE(uninstallA.empty() || uninstallB.empty());
      const ChildProcess killed =
          SystemCallKill::Run({uninstallA, "--unattended"},
                              {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}},
                              call, at);
      // strace ends as its program did.
      if (killed.exitCode == 0)
        break;
      ASSERT_EQ(killed.signal, SIGKILL) << killed.exitCode << "\n" << killed.out << killed.err;
      ++kills;

      // The next run: the same uninstaller again, while it is there, or
      // the upper mod's.
      const bool again = at % 2 == 1 && std::filesystem::exists(uninstallA);
      if (again) {
        Remove(uninstallA);
        ExpectShows(ModB, "the killed removal run again");
        Remove(uninstallB);
      } else {
        Remove(uninstallB);
        const bool undone = std::filesystem::exists(uninstallA);
        if (undone) {
          ExpectShows(ModA, "the upper mod removed after the killed removal was undone");
          Remove(uninstallA);
        }
        table += "  " + point + (undone ? ": undone\n" : ": finished\n");
      }
      ExpectOriginal(false);
      if (testing::Test::HasFailure())
        return;
    }
  }
  std::cout << kills << " kills; settled by the upper mod's removal:\n" << table;
  EXPECT_GT(kills, 30) << "the kills reach the removal";
}

} // namespace
} // namespace kindrel
