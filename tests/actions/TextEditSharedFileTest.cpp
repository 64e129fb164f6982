// Text edits of files that other mods edit too, files the edits leave
// alone, and uninstallers read last record first.
#include "TextEditFixture.h"

#include "actions/text/RestoreLinesRecord.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;
using Steps = std::vector<std::pair<uint32_t, PackageBody>>;

std::string CrLf(const Lines &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text;
}

class TextEditSharedFile : public TextEditFixture {
protected:
  const std::string handling =
      CrLf({"; handling", "ADMIRAL 1650.0 3851.4", "BANSHEE 1400.0 2979.0", "CHEETAH 1200.0 3000.0",
            "OCEANIC\t1900.0\t4529.9", "PREMIER 1600.0 3921.3", "end"});

  void ResetGame() {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGameFile("gta_sa.exe", "exe");
    WriteGameFile("data/handling.cfg", handling);
    dialogs.boxes.clear();
  }
  // Writes NAME.run and installs it with its own uninstaller.
  void InstallMod(const std::string &name, const Steps &steps) {
    PackageWriter writer = ModPackage(name);
    for (const auto &[number, body] : steps)
      writer.AddStepRecord(number, body);
    const std::string uninstaller = UninstallerOf(name);
    const auto outcome =
        Install(WriteInstaller(writer, name + ".run"), files, {},
                [&](TVxActionManager &manager) { manager.UninstallerPath = uninstaller; });
    ASSERT_TRUE(outcome.complete && !outcome.rolledBack) << name;
  }
  void RemoveMod(const std::string &name) {
    ASSERT_TRUE(Uninstall(UninstallerOf(name), files).complete) << name;
  }
  std::string UninstallerOf(const std::string &name) const {
    return GamePath() + "Fennwick\\Uninstall " + name + ".run";
  }
};

TEST_F(TextEditSharedFile, TwoModsOnOneFileComeOffInEitherOrder) {
  // Mod a adds a line at the top, which moves every line of mod b, and
  // changes a settings line; mod b changes lines further down, deletes one
  // and edits one in place.
  const Steps a = {
      {5, Strings({{1, 2, "data\\handling.cfg", "; handling", "; tuned by a", 1}})},
      {6, Settings({{"data\\handling.cfg", 0, "ADMIRAL", "1500.0 3000.0"}})},
  };
  const Steps b = {
      {6, Settings({{"data\\handling.cfg", 0, "OCEANIC", "1800.0 4300.0"}})},
      {5, Strings({{0, 3, "data\\handling.cfg", "PREMIER", "", 1},
                   {0, 2, "data\\handling.cfg", "BANSHEE ", "1450.0 2979.0", 0}})},
  };
  ResetGame();
  InstallMod("a", a);
  const std::string onlyA = GameFile("data/handling.cfg");
  ResetGame();
  InstallMod("b", b);
  const std::string onlyB = GameFile("data/handling.cfg");
  ASSERT_NE(onlyA, handling);
  ASSERT_NE(onlyB, handling);

  struct Order {
    std::string first, second, whileOnlySecond;
  };
  const Order orders[] = {{"a", "b", onlyB}, {"b", "a", onlyA}};
  for (const Order &order : orders) {
    SCOPED_TRACE("removed " + order.first + " first");
    ResetGame();
    InstallMod("a", a);
    InstallMod("b", b);
    RemoveMod(order.first);
    EXPECT_EQ(GameFile("data/handling.cfg"), order.whileOnlySecond);
    RemoveMod(order.second);
    EXPECT_EQ(GameFile("data/handling.cfg"), handling);
  }
}

TEST_F(TextEditSharedFile, ALineAnotherModChangedAgainIsLeftAlone) {
  ResetGame();
  InstallMod("a", {{6, Settings({{"data\\handling.cfg", 0, "OCEANIC", "1"}})}});
  InstallMod("b", {{6, Settings({{"data\\handling.cfg", 0, "OCEANIC", "2"}})}});
  std::string expected = handling;
  expected.replace(expected.find("OCEANIC\t1900.0\t4529.9"), 21, "OCEANIC 2");
  RemoveMod("a");
  EXPECT_EQ(GameFile("data/handling.cfg"), expected) << "mod b's line stays";
  // Mod b puts back the line it found, which was mod a's.
  RemoveMod("b");
  expected.replace(expected.find("OCEANIC 2"), 9, "OCEANIC 1");
  EXPECT_EQ(GameFile("data/handling.cfg"), expected);
}

TEST_F(TextEditSharedFile, RecordsThatChangeNothingDoNotWriteTheirFile) {
  ResetGame();
  const std::string vehicles = "cars\n467, oceanic, oceanic, car\nend";
  // Lines of an archive that records match, between bytes of its data.
  const std::string archive = std::string("VER2\x01\x00\x00\x00\n", 9) + "OCEANIC 1\r\n" +
                              std::string(64, '\0') + "\nADMIRAL\r\n";
  WriteGameFile("data/vehicles.ide", vehicles);
  WriteGameFile("models/gta3.img", archive);
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const char *path :
       {"game/data/handling.cfg", "game/data/vehicles.ide", "game/models/gta3.img"})
    std::filesystem::last_write_time(dir.PathOf(path), old);

  const std::string installer = TextInstaller({
      {6, Settings({{"data\\handling.cfg", 0, "NOSUCH", "1"},
                    {"data\\handling.cfg", 0, "ADMIRAL", "1650.0 3851.4"}, // the same line
                    {"models\\gta3.img", 0, "OCEANIC", "2"}})},            // not a text file
      {5, Strings({{1, 0, "data\\vehicles.ide", "nothing", "x", 1},
                   {2, 2, "data\\vehicles.ide", "oceanic, car", "", 0},
                   {0, 1, "models\\gta3.img", "ADMIRAL", "x", 1}})},
  });
  ASSERT_TRUE(Install(installer).complete);
  EXPECT_EQ(GameFile("data/handling.cfg"), handling);
  EXPECT_EQ(GameFile("data/vehicles.ide"), vehicles);
  EXPECT_EQ(GameFile("models/gta3.img"), archive);
  for (const char *path :
       {"game/data/handling.cfg", "game/data/vehicles.ide", "game/models/gta3.img"})
    EXPECT_EQ(std::filesystem::last_write_time(dir.PathOf(path)), old) << path << " was written";
  // Only lines set as they were are recorded (the handling line and the
  // vehicles line edited into itself), each as a line that stays itself:
  // a mod under this one must not put its own former line back.
  const auto blocks = Blocks(UninstallerPath());
  ASSERT_EQ(blocks.size(), 2u);
  for (const Block &block : blocks) {
    const Restore restore = RestoreOf(block);
    ASSERT_EQ(restore.hunks.size(), 1u) << restore.path;
    EXPECT_EQ(restore.hunks[0].after, restore.hunks[0].before) << restore.path;
  }
  EXPECT_EQ(RestoreOf(blocks[0]).hunks[0].after[0], "ADMIRAL 1650.0 3851.4\r\n");
  ASSERT_TRUE(Uninstall().complete);
  EXPECT_EQ(GameFile("data/handling.cfg"), handling);
}

TEST_F(TextEditSharedFile, AnUninstallerRunsItsTextRecordsLastToFirst) {
  struct Case {
    std::string name;
    bool damagedTail;
  };
  for (const Case &c : {Case{"whole", false}, Case{"a damaged last record", true}}) {
    SCOPED_TRACE(c.name);
    ResetGame();
    WriteGameFile("data/edit.txt", CrLf({"A 1", "B 9"}));
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(2, "Crafted", "", GamePath()));
    // Run first to last, these would give "A 3"; last to first, the line
    // "A 2" is not there yet when the string edit looks for it.
    writer.AddStepRecord(6, Settings({{"data\\edit.txt", 0, "A", "2"}}));
    writer.AddStepRecord(5, Strings({{1, 0, "data\\edit.txt", "A 2", "A 3", 1}}));
    const std::vector<uint8_t> restore = RestoreLinesRecord::Body(
        "data\\edit.txt", TextEncoding::None, {{1, {"B 9\r\n"}, {"B 1\r\n"}}});
    PackageBody body;
    body.Bytes(std::string(restore.begin(), restore.end()));
    writer.AddStepRecord(8, body);
    if (c.damagedTail) {
      PackageBody cut;
      cut.Bytes(std::string(restore.begin(), restore.end() - 3));
      writer.AddStepRecord(8, cut);
    }
    const auto outcome = Uninstall(WriteInstaller(writer, "crafted.run"), files);
    EXPECT_EQ(GameFile("data/edit.txt"), CrLf({"A 2", "B 1"}));
    EXPECT_EQ(outcome.packageError.empty(), !c.damagedTail) << outcome.packageError;
  }
}

TEST_F(TextEditSharedFile, AnInstallerHoldingRestoreRecordsChangesNothing) {
  ResetGame();
  WriteGameFile("data/edit.txt", CrLf({"A 1", "B 9"}));
  const std::vector<uint8_t> restore = RestoreLinesRecord::Body(
      "data\\edit.txt", TextEncoding::None, {{1, {"B 9\r\n"}, {"B 1\r\n"}}});
  PackageBody body;
  body.Bytes(std::string(restore.begin(), restore.end()));
  const auto outcome = Install(
      TextInstaller({{8, body}, {5, Strings({{1, 0, "data\\edit.txt", "A 1", "A 2", 1}})}}));
  EXPECT_TRUE(outcome.complete && !outcome.rolledBack) << outcome.packageError;
  EXPECT_EQ(GameFile("data/edit.txt"), CrLf({"A 2", "B 9"})) << "read past, the next step in step";
}

} // namespace
} // namespace kindrel
