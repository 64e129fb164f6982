// Install then uninstall through the real installer and uninstaller files:
// the edits as they are made, and the game folder given back byte for byte.
#include "TextEditFixture.h"

#include "actions/text/TVxActionGTASettings.h"

#include <filesystem>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

// Puts CR LF after every line, the last one included: {"a", "b"} gives "a\r\nb\r\n". The expected
// files are built the same way, so an edit that drops or adds a line end fails the comparison.
std::string CrLf(const Lines &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text;
}

class TextEditRoundTrip : public TextEditFixture {
protected:
  // Each case starts from a game folder that holds only gta_sa.exe and what the test writes next,
  // and boxes from an earlier run are cleared so the checks on boxes see this run only.
  void ResetGame() {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGameFile("gta_sa.exe", "exe");
    dialogs.boxes.clear();
  }
};

TEST_F(TextEditRoundTrip, SettingsOfTheFourDataFilesComeBack) {
  ResetGame();
  const std::string handling = CrLf({"; A name, B mass", "ADMIRAL     1650.0   3851.4  2.0",
                                     "OCEANIC  1900.0 4529.9 2.0", "PREMIER 1600.0 3921.3 1.8"});
  const std::string ideHead =
      "cars\r\n445,\tadmiral,\tadmiral,\tcar,\tADMIRAL,\tADMIRAL,\tnull\r\n";
  const std::string ideLine =
      "467,\toceanic,\toceanic,\tcar,\tOCEANIC,\tOCEANIC,\tnull,\tnormal,\t10";
  const std::string carcols = CrLf({"car", "admiral, 34,34, 35,35", "oceanic, 51,1, 58,8", "end"});
  const std::string carmods = CrLf({"mods", "oceanic, nto_b_l, nto_b_s", "end"});
  WriteGameFile("data/handling.cfg", handling);
  WriteGameFile("data/vehicles.ide", ideHead + ideLine + "\r\nend\r\n");
  WriteGameFile("data/carcols.dat", carcols);
  WriteGameFile("data/carmods.dat", carmods);
  const Files before = GameFiles();

  // The expected files show that a matched line is rewritten as the key, one blank and the value,
  // so "ADMIRAL     1650.0   3851.4  2.0" becomes "ADMIRAL 1500.0 3000.0 2.2". The vehicles.ide
  // line, separated by tabs, still matches a key written with blanks. Only the round trip below
  // checks the carcols.dat edit.
  const std::string installer = TextInstaller(
      {{6, Settings({
               {"data\\handling.cfg", 2, "ADMIRAL", "1500.0 3000.0 2.2"},
               {"data\\handling.cfg", 2, "OCEANIC", "1800.0 4300.0 2.1"},
               {"data\\vehicles.ide", 1, "467, oceanic, oceanic, car, OCEANIC, OCEANIC,",
                "null, normal,  10,  0, 0,  -1, 0.7, 0.7,  0"},
               {"data\\carcols.dat", 3, "oceanic,", "1,1, 2,2"},
               {"data\\carmods.dat", 4, "oceanic,", "nto_b_tw"},
           })}});
  ASSERT_TRUE(Install(installer).complete);
  EXPECT_EQ(GameFile("data/handling.cfg"),
            CrLf({"; A name, B mass", "ADMIRAL 1500.0 3000.0 2.2", "OCEANIC 1800.0 4300.0 2.1",
                  "PREMIER 1600.0 3921.3 1.8"}));
  EXPECT_EQ(GameFile("data/vehicles.ide"),
            ideHead +
                "467, oceanic, oceanic, car, OCEANIC, OCEANIC, null, normal,  10,  0, 0,  -1, "
                "0.7, 0.7,  0\r\nend\r\n");
  EXPECT_EQ(GameFile("data/carmods.dat"), CrLf({"mods", "oceanic, nto_b_tw", "end"}));

  ASSERT_TRUE(Uninstall().complete);
  // Uninstalling must give back every byte, including the runs of blanks and tabs that the edits
  // collapsed.
  EXPECT_EQ(GameFiles(), before);
}

TEST_F(TextEditRoundTrip, SeveralMatchingLinesComeBackEachAsItWas) {
  struct Case {
    Lines file, installed;
  };
  // Every case sets key "BUS" to "9". Identical lines are each replaced and each restored. "BUSX
  // 1" matches too, so the key works as a prefix. Blanks or tabs before or inside a line, as in "
  // B U S  2", do not stop a match.
  const Case cases[] = {
      {{"BUS 1 2", "TAXI 3", "BUS 1 2"}, {"BUS 9", "TAXI 3", "BUS 9"}},
      {{"BUS 1 2", "TAXI 3", "BUS 3 4"}, {"BUS 9", "TAXI 3", "BUS 9"}},
      {{"BUSX 1", "BUS 2"}, {"BUS 9", "BUS 9"}},
      {{"\tBUS\t1", " B U S  2", "BUS"}, {"BUS 9", "BUS 9", "BUS 9"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file[0]);
    ResetGame();
    WriteGameFile("data/handling.cfg", CrLf(c.file));
    // The install outcome is not asserted here; the file comparison below stands for it.
    Install(TextInstaller({{6, Settings({{"data\\handling.cfg", 0, "BUS", "9"}})}}));
    EXPECT_EQ(GameFile("data/handling.cfg"), CrLf(c.installed));
    ASSERT_TRUE(Uninstall().complete);
    EXPECT_EQ(GameFile("data/handling.cfg"), CrLf(c.file));
  }
}

TEST_F(TextEditRoundTrip, StringEditsOfEveryKindInBothModes) {
  const Lines base = {"# head", "key=", "key=1 ; old", "end"};
  struct Case {
    uint32_t searchType, replaseType;
    uint8_t inserting;
    Lines installed;
  };
  // Each case searches "key=" and replaces it with "key=5" in base. In line-insert mode, search
  // types 0 and 2 act on both "key=" lines and type 1 only on the bare one. Replace type 0
  // replaces the line, 1 inserts before it, 2 inserts after it and 3 deletes it. In in-line mode
  // the line stays: 0 makes it the replacement, 1 puts the replacement in front, 2 keeps it up to
  // the end of "key=" and then adds the replacement, and 3 empties it.
  const Case cases[] = {
      // Line-insert mode.
      {0, 0, 1, {"# head", "key=5", "key=5", "end"}},
      {0, 1, 1, {"# head", "key=5", "key=", "key=5", "key=1 ; old", "end"}},
      {0, 2, 1, {"# head", "key=", "key=5", "key=1 ; old", "key=5", "end"}},
      {0, 3, 1, {"# head", "end"}},
      {1, 0, 1, {"# head", "key=5", "key=1 ; old", "end"}},
      {1, 1, 1, {"# head", "key=5", "key=", "key=1 ; old", "end"}},
      {1, 2, 1, {"# head", "key=", "key=5", "key=1 ; old", "end"}},
      {1, 3, 1, {"# head", "key=1 ; old", "end"}},
      {2, 0, 1, {"# head", "key=5", "key=5", "end"}},
      {2, 1, 1, {"# head", "key=5", "key=", "key=5", "key=1 ; old", "end"}},
      {2, 2, 1, {"# head", "key=", "key=5", "key=1 ; old", "key=5", "end"}},
      {2, 3, 1, {"# head", "end"}},
      // In-line mode.
      {0, 0, 0, {"# head", "key=5", "key=5", "end"}},
      {0, 1, 0, {"# head", "key=5key=", "key=5key=1 ; old", "end"}},
      {0, 2, 0, {"# head", "key=key=5", "key=key=5", "end"}},
      {0, 3, 0, {"# head", "", "", "end"}},
      {1, 0, 0, {"# head", "key=5", "key=1 ; old", "end"}},
      {1, 1, 0, {"# head", "key=5key=", "key=1 ; old", "end"}},
      {1, 2, 0, {"# head", "key=key=5", "key=1 ; old", "end"}},
      {1, 3, 0, {"# head", "", "key=1 ; old", "end"}},
      {2, 0, 0, {"# head", "key=5", "key=5", "end"}},
      {2, 1, 0, {"# head", "key=5key=", "key=5key=1 ; old", "end"}},
      {2, 2, 0, {"# head", "key=key=5", "key=key=5", "end"}},
      {2, 3, 0, {"# head", "", "", "end"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("search type " + std::to_string(c.searchType) + ", replace type " +
                 std::to_string(c.replaseType) + ", inserting " + std::to_string(c.inserting));
    ResetGame();
    WriteGameFile("data/text.txt", CrLf(base));
    Install(TextInstaller({{5, Strings({{c.searchType, c.replaseType, "data\\text.txt",
                                         "key=", "key=5", c.inserting}})}}));
    EXPECT_EQ(GameFile("data/text.txt"), CrLf(c.installed));
    ASSERT_TRUE(Uninstall().complete);
    // Every combination, deletions included, must uninstall back to the base bytes.
    EXPECT_EQ(GameFile("data/text.txt"), CrLf(base));
  }
}

} // namespace
} // namespace kindrel
