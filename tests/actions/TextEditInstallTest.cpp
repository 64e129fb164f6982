// Install then uninstall through the real installer and uninstaller files:
// what the undo blocks give back, byte for byte where their restore rule
// can, and what it cannot.
#include "TextEditFixture.h"

#include "actions/text/TVxActionGTASettings.h"

#include <filesystem>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

std::string CrLf(const Lines &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text;
}

class TextEditRoundTrip : public TextEditFixture {
protected:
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
  Files after = GameFiles();
  // A key's own blanks and tabs are not kept by its undo block, and a tab
  // cannot follow the key in a restored line: that line comes back with the
  // same fields, laid out as the restore rule lays it out.
  EXPECT_EQ(after["data/vehicles.ide"],
            ideHead + "467,oceanic,oceanic,car,OCEANIC,OCEANIC, \tnull,\tnormal,\t10\r\nend\r\n");
  EXPECT_EQ(TVxActionGTASettings::DeleteSpecSimbo(after["data/vehicles.ide"]),
            TVxActionGTASettings::DeleteSpecSimbo(before.at("data/vehicles.ide")));
  after["data/vehicles.ide"] = before.at("data/vehicles.ide");
  EXPECT_EQ(after, before) << "every other file byte for byte";
}

TEST_F(TextEditRoundTrip, SeveralMatchingLinesComeBackAlikeOnly) {
  struct Case {
    std::string name;
    Lines file;
    Lines uninstalled;
  };
  const Case cases[] = {
      {"equal lines", {"BUS 1 2", "TAXI 3", "BUS 1 2"}, {"BUS 1 2", "TAXI 3", "BUS 1 2"}},
      // Each block restores every line that starts with its key, and the
      // last block runs last: lines that differed all get the last one's
      // values.
      {"different lines", {"BUS 1 2", "TAXI 3", "BUS 3 4"}, {"BUS 3 4", "TAXI 3", "BUS 3 4"}},
      {"a longer key that shares the prefix", {"BUSX 1", "BUS 2"}, {"BUS 2", "BUS 2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    WriteGameFile("data/handling.cfg", CrLf(c.file));
    Install(TextInstaller({{6, Settings({{"data\\handling.cfg", 0, "BUS", "9"}})}}));
    ASSERT_TRUE(Uninstall().complete);
    EXPECT_EQ(GameFile("data/handling.cfg"), CrLf(c.uninstalled));
  }
}

TEST_F(TextEditRoundTrip, StringEditsOfEveryKindInBothModes) {
  const Lines base = {"# head", "key=", "key=1 ; old", "end"};
  const Lines none; // stands for "as the install left it"
  struct Case {
    uint32_t searchType, replaseType;
    uint8_t inserting;
    Lines installed, uninstalled;
  };
  const Case cases[] = {
      // Line-insert mode: inserted lines are taken out again, and a whole
      // line that was replaced is put back; a replaced or deleted line whose
      // text is not the search text itself is lost.
      {0, 0, 1, {"# head", "key=5", "key=5", "end"}, {"# head", "key=", "key=", "end"}},
      {0, 1, 1, {"# head", "key=5", "key=", "key=5", "key=1 ; old", "end"}, base},
      {0, 2, 1, {"# head", "key=", "key=5", "key=1 ; old", "key=5", "end"}, base},
      {0, 3, 1, {"# head", "end"}, none},
      {1, 0, 1, {"# head", "key=5", "key=1 ; old", "end"}, base},
      {1, 1, 1, {"# head", "key=5", "key=", "key=1 ; old", "end"}, base},
      {1, 2, 1, {"# head", "key=", "key=5", "key=1 ; old", "end"}, base},
      {1, 3, 1, {"# head", "key=1 ; old", "end"}, none},
      {2, 0, 1, {"# head", "key=5", "key=5", "end"}, {"# head", "key=", "key=", "end"}},
      {2, 1, 1, {"# head", "key=5", "key=", "key=5", "key=1 ; old", "end"}, base},
      {2, 2, 1, {"# head", "key=", "key=5", "key=1 ; old", "key=5", "end"}, base},
      {2, 3, 1, {"# head", "end"}, none},
      // In-line mode: only a whole line replaced comes back; the blocks of
      // the other edits look for lines equal to the new text, and there are
      // none.
      {0, 0, 0, {"# head", "key=5", "key=5", "end"}, {"# head", "key=", "key=", "end"}},
      {0, 1, 0, {"# head", "key=5key=", "key=5key=1 ; old", "end"}, none},
      {0, 2, 0, {"# head", "key=key=5", "key=key=5", "end"}, none},
      {0, 3, 0, {"# head", "", "", "end"}, none},
      {1, 0, 0, {"# head", "key=5", "key=1 ; old", "end"}, base},
      {1, 1, 0, {"# head", "key=5key=", "key=1 ; old", "end"}, none},
      {1, 2, 0, {"# head", "key=key=5", "key=1 ; old", "end"}, none},
      {1, 3, 0, {"# head", "", "key=1 ; old", "end"}, none},
      {2, 0, 0, {"# head", "key=5", "key=5", "end"}, {"# head", "key=", "key=", "end"}},
      {2, 1, 0, {"# head", "key=5key=", "key=5key=1 ; old", "end"}, none},
      {2, 2, 0, {"# head", "key=key=5", "key=key=5", "end"}, none},
      {2, 3, 0, {"# head", "", "", "end"}, none},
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
    EXPECT_EQ(GameFile("data/text.txt"), CrLf(c.uninstalled.empty() ? c.installed : c.uninstalled));
  }
}

} // namespace
} // namespace kindrel
