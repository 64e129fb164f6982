// The example mod's vehicle choice through the real programs: the default
// vehicle without --model, another one with it, and the uninstaller giving
// the folder back.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace kindrel {
namespace {

namespace fs = std::filesystem;
using Tree = std::map<std::string, std::string>;

// Maps each regular file under root, by its path relative to root, to its whole contents; folders,
// empty ones included, do not appear, so comparisons here see files only.
Tree Snapshot(const fs::path &root) {
  Tree tree;
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file())
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    tree[fs::relative(entry.path(), root).string()] = bytes.str();
  }
  return tree;
}

// Returns the first line of text that begins with start, without its newline, or an empty string
// when none does, so two absent lines compare equal.
std::string Line(const std::string &text, const std::string &start) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(start))
      return line;
  return {};
}

class ModelChoiceUnattended : public testing::Test {
protected:
  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "sample-game", game}, 0);
    MarkGameFolder(game);
    Run({KINDREL_PACK_PROGRAM, "pack", KINDREL_SOURCE_DIR "/examples/sample-mod/manifest.json",
         "-o", installer},
        0);
    // The snapshot is taken after marking, so it matches what every later run finds; each test
    // compares against it.
    before = Snapshot(game);
  }

  // Every child uses the fixture's own registry store; a wrong exit is a nonfatal failure and the
  // child is still returned.
  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(argv, {{"KINDREL_REGISTRY", store}, {"LANG", "C"}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  // The uninstaller's name carries the vehicle the mod replaced.
  std::string Uninstaller(const std::string &vehicle) const {
    return game + "/Fennwick/Uninstall(" + vehicle + ")oceanic-classic.run";
  }

  // Inspects the uninstaller named for the vehicle and returns its info record with id V6; with
  // none, the test fails and a null json comes back, so the later field checks see null.
  nlohmann::json UninstallerV6(const std::string &vehicle) {
    const auto inspected =
        Run({KINDREL_PACK_PROGRAM, "inspect", "--json", Uninstaller(vehicle)}, 0);
    const nlohmann::json report = nlohmann::json::parse(inspected.out);
    for (const auto &record : report["info"])
      if (record["id"] == "V6")
        return record;
    ADD_FAILURE() << "no V6 in the uninstaller\n" << inspected.out;
    return {};
  }

  // The sectors of an entry of the game's main archive, as img-list shows it.
  int Sectors(const std::string &entry) {
    // Each img-list line is read as index, offset, sectors and name; a line that does not parse
    // into those four, or names another entry, is skipped, and -1 means the entry is absent.
    const auto listed = Run({KINDREL_PACK_PROGRAM, "img-list", game + "/models/gta3.img"}, 0);
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      std::string index, offset, sectors, name;
      if (fields >> index >> offset >> sectors >> name && name == entry)
        return std::stoi(sectors);
    }
    return -1;
  }

  // Returns an empty string when the file is missing, since operator[] on the snapshot inserts an
  // empty entry.
  std::string Handling() { return Snapshot(game)["data/handling.cfg"]; }

  TempDir dir;
  std::string game = dir.PathOf("game");
  std::string installer = dir.PathOf("oceanic-classic.run");
  std::string store = dir.PathOf("registry.sqlite3");
  Tree before;
};

TEST_F(ModelChoiceUnattended, WithoutModelTheUninstallerHoldsTheDefaultVehicleInDefaultForm) {
  Run({installer, "--unattended", "--game-dir", game}, 0);
  const nlohmann::json v6 = UninstallerV6("Oceanic");
  EXPECT_EQ(v6["form"], "default");
  // 467 is the id the installer's own listing marks as chosen unless --model is given.
  EXPECT_EQ(v6["model"]["id"], 467);
  // Only the default vehicle's handling line changes; Admiral's stays as it was.
  EXPECT_NE(Line(Handling(), "OCEANIC"), Line(before["data/handling.cfg"], "OCEANIC"));
  EXPECT_EQ(Line(Handling(), "ADMIRAL"), Line(before["data/handling.cfg"], "ADMIRAL"));
}

TEST_F(ModelChoiceUnattended, WithModelTheChosenVehicleChangesAndTheUninstallGivesTheFolderBack) {
  // 445 is Admiral in the installer's listing, so the uninstaller is named for Admiral.
  Run({installer, "--unattended", "--game-dir", game, "--model", "445"}, 0);
  const Tree installed = Snapshot(game);
  const std::string handling = installed.at("data/handling.cfg");
  EXPECT_NE(Line(handling, "ADMIRAL"), Line(before["data/handling.cfg"], "ADMIRAL"));
  EXPECT_EQ(Line(handling, "OCEANIC"), Line(before["data/handling.cfg"], "OCEANIC"))
      << "the default vehicle is left alone";
  // The mod's 4110-byte texture went in under the chosen vehicle's name.
  EXPECT_EQ(Sectors("admiral.txd"), 3);
  // With 2048-byte sectors, 4110 bytes round up to 3, while Oceanic's untouched entry keeps its 2.
  EXPECT_EQ(Sectors("oceanic.txd"), 2) << "the default vehicle's entry is left alone";
  EXPECT_EQ(UninstallerV6("Admiral")["model"]["id"], 445);

  Run({Uninstaller("Admiral"), "--unattended"}, 0);
  const Tree after = Snapshot(game);
  // Equal sizes plus every old path matching byte for byte means no file was added, lost or left
  // changed.
  EXPECT_EQ(after.size(), before.size());
  for (const auto &[path, bytes] : before)
    EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path << " differs";
}

TEST_F(ModelChoiceUnattended, InstalledForTwoVehiclesAndRemovedInInstallOrderTheFolderComesBack) {
  Run({installer, "--unattended", "--game-dir", game}, 0);
  Run({installer, "--unattended", "--game-dir", game, "--model", "445"}, 0);
  // One uninstaller per install, each named for its vehicle, so neither install overwrote the
  // other's.
  ASSERT_TRUE(std::filesystem::exists(Uninstaller("Oceanic")));
  ASSERT_TRUE(std::filesystem::exists(Uninstaller("Admiral")));

  // The first install lies under the second: what both changed stays
  // the second's until that one is removed too.
  Run({Uninstaller("Oceanic"), "--unattended"}, 0);
  // After the first removal, Admiral's line from the second install remains and Oceanic's line is
  // back as before.
  EXPECT_NE(Line(Handling(), "ADMIRAL"), Line(before["data/handling.cfg"], "ADMIRAL"));
  EXPECT_EQ(Line(Handling(), "OCEANIC"), Line(before["data/handling.cfg"], "OCEANIC"));
  Run({Uninstaller("Admiral"), "--unattended"}, 0);
  const Tree after = Snapshot(game);
  EXPECT_EQ(after.size(), before.size());
  for (const auto &[path, bytes] : before)
    EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path << " differs";
}

TEST_F(ModelChoiceUnattended, AnUnknownModelIsRefusedBeforeAnythingChanges) {
  // Exit 2 is the refusal; the message lists every vehicle the installer offers.
  const auto run = Run({installer, "--unattended", "--game-dir", game, "--model", "9999"}, 2);
  EXPECT_NE(run.err.find("--model 9999: no such vehicle; this installer offers 426, 445, 467, "
                         "492, 400"),
            std::string::npos)
      << run.out << run.err;
  // The whole snapshot is compared, so any file the refused run wrote or changed would show up.
  EXPECT_EQ(Snapshot(game), before);
}

TEST_F(ModelChoiceUnattended, StartedWithoutOptionsTheInstallerListsItsVehicles) {
  // Started with no arguments, the installer prints its vehicle list and exits 0 without
  // installing.
  const auto run = Run({installer}, 0);
  EXPECT_NE(run.out.find("It replaces one of these vehicles (choose with --model ID):"),
            std::string::npos)
      << run.out;
  // The three lines sample the list; 467's line carries the default note and is matched only by
  // its start.
  for (const char *line :
       {"   445  Admiral\n", "   467  Oceanic  (chosen unless --model", "   400  Landstalker\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

} // namespace
} // namespace kindrel
