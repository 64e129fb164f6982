/*
 * Runs the "installed" subcommand of PackTool against the game folder that InstalledModsFixture
 * prepares, and captures its exit status, standard output and standard error in a Result. The
 * tests check three things. First, the text listing, which puts the oldest mod first and names
 * each change a later mod made again. Second, the JSON form, where each change carries a
 * covered_by naming that later mod. Third, that a folder with no ledger lists no mods, and that
 * bad arguments and a damaged ledger are refused with exact messages.
 */
#include "PackTool.h"

#include "tests/support/InstalledModsFixture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace kindrel {
namespace {

// Test fixture that adds a Pack helper on top of the mods the base fixture installs into its
// folder.
class InstalledCommand : public InstalledModsFixture {
protected:
  struct Result {
    // -1 is never a status Run returns here, so a Result that was not filled in cannot pass any
    // status check.
    int status = -1;
    std::string out;
    std::string err;
  };

  // Runs the tool from the bin/kindrel-pack path inside the fixture folder, with string streams in
  // place of the console, so both outputs can be compared in full.
  Result Pack(const std::vector<std::string> &args) const {
    std::ostringstream out, err;
    Result result;
    result.status = PackTool(dir.PathOf("bin/kindrel-pack")).Run(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }
};

TEST_F(InstalledCommand, ListsTheModsOldestFirstWithWhatLaterModsChangedAgain) {
  const std::string game = dir.PathOf("game");
  const Result result = Pack({"installed", "--game-dir", game});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Mod A's counts of 2 files, 1 archive entry and 2 line edits add up to the five changes the
  // JSON test lists for it. Mod C, the newest, can have nothing changed again after it.
  EXPECT_EQ(result.out, "Mods installed in " + game +
                            ", oldest first:\n"
                            "\n"
                            "1. \"Mod A\"\n"
                            "   uninstaller: Fennwick/Uninstall mod-a.run\n"
                            "   changes: files 2, archive entries 1, line edits 2\n"
                            "   changed again by a later mod:\n"
                            "     data/a.dat: by \"Mod B\"\n"
                            "     models/gta3.img: oceanic.dff: by \"Mod C\"\n"
                            "     data/handling.cfg line OCEANIC 1100 A: by \"Mod B\"\n"
                            "     data/handling.cfg line LANDSTAL 2100 A: by \"Mod C\"\n"
                            "\n"
                            "2. \"Mod B\"\n"
                            "   uninstaller: Fennwick/Uninstall mod-b.run\n"
                            "   changes: files 2, archive entries 0, line edits 1\n"
                            "   changed again by a later mod:\n"
                            "     data/b.dat: by \"Mod C\"\n"
                            "\n"
                            "3. \"Mod C\"\n"
                            "   uninstaller: Fennwick/Uninstall mod-c.run\n"
                            "   changes: files 1, archive entries 2, line edits 1\n"
                            "   none changed again by a later mod\n");
}

TEST_F(InstalledCommand, JsonHasEveryChangeAndWhoCoversIt) {
  const std::string game = dir.PathOf("game");
  // The trailing slash is kept as given and comes back unchanged in game_dir.
  const Result result = Pack({"installed", "--game-dir", game + "/", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto listing = nlohmann::json::parse(result.out);
  EXPECT_EQ(listing["game_dir"], game + "/");
  ASSERT_EQ(listing["mods"].size(), 3u);
  const auto &b = listing["mods"][1];
  EXPECT_EQ(b["title"], "Mod B");
  EXPECT_EQ(b["uninstaller"], "Fennwick/Uninstall mod-b.run");
  EXPECT_EQ(b["readable"], true);
  EXPECT_EQ(b["removing"], false);
  // covered_by names only a mod that came later. Mod B's own data/a.dat is null even though Mod B
  // covers Mod A's data/a.dat.
  EXPECT_EQ(b["changes"], nlohmann::json::parse(R"([
    {"kind": "file", "name": "data/a.dat", "covered_by": null},
    {"kind": "file", "name": "data/b.dat", "covered_by": "Mod C"},
    {"kind": "lines", "name": "data/handling.cfg line OCEANIC 1200 B", "covered_by": null}])"));
  // Keyed by name, so the check holds whatever order Mod A's changes come in.
  std::map<std::string, nlohmann::json> coveredInA;
  for (const auto &change : listing["mods"][0]["changes"])
    coveredInA[change["name"]] = change["covered_by"];
  EXPECT_EQ(coveredInA, (std::map<std::string, nlohmann::json>{
                            {"data/a.dat", "Mod B"},
                            {"data/only-a.txt", nullptr},
                            {"models/gta3.img: oceanic.dff", "Mod C"},
                            {"data/handling.cfg line OCEANIC 1100 A", "Mod B"},
                            {"data/handling.cfg line LANDSTAL 2100 A", "Mod C"}}));
  // The third mod has no later mod, so each of its changes must have a null covered_by.
  for (const auto &change : listing["mods"][2]["changes"])
    EXPECT_TRUE(change["covered_by"].is_null()) << change;
}

TEST_F(InstalledCommand, AFolderWithoutALedgerHasNoModsListed) {
  // A folder holding only a game program and no ledger is not an error: both forms exit with 0,
  // and the JSON gives an empty array rather than omitting "mods".
  dir.WriteFile("bare/gta_sa.exe", "exe");
  const std::string bare = dir.PathOf("bare");
  const Result text = Pack({"installed", "--game-dir", bare});
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, "No mods are listed in " + bare + "\n");
  const Result json = Pack({"installed", "--json", "--game-dir", bare});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(nlohmann::json::parse(json.out)["mods"], nlohmann::json::array());
}

TEST_F(InstalledCommand, RefusesWhatItCannotList) {
  // A ledger whose header line is accepted but whose mod line is refused as damaged.
  dir.WriteFile("damaged/Fennwick/kindrel.ledger", "kindrel ledger 1\nmod\t1\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string damaged = dir.PathOf("damaged");
  const std::string missing = dir.PathOf("missing");
  // Argument errors exit with 2 and add a hint to --help. The "--all" case shows that an unknown
  // option is reported before the folder is looked at. A folder that does not exist, or a damaged
  // ledger, exits with 1. The error text must match exactly, and standard output stays empty even
  // when --json was asked for.
  const Case cases[] = {
      {{"installed"},
       2,
       "kindrel-pack: installed: no game folder given (--game-dir DIR)\n"
       "Try 'kindrel-pack installed --help'.\n"},
      {{"installed", "--game-dir"},
       2,
       "kindrel-pack: installed: --game-dir needs a value\n"
       "Try 'kindrel-pack installed --help'.\n"},
      {{"installed", "--all", "--game-dir", damaged},
       2,
       "kindrel-pack: installed: unknown option '--all'\nTry 'kindrel-pack installed --help'.\n"},
      {{"installed", damaged},
       2,
       "kindrel-pack: installed: no operand is taken ('" + damaged +
           "')\nTry 'kindrel-pack installed --help'.\n"},
      {{"installed", "--game-dir", missing}, 1, "kindrel-pack: " + missing + " is not a folder\n"},
      {{"installed", "--game-dir", damaged, "--json"},
       1,
       "kindrel-pack: the ledger of installed mods in " + damaged +
           " is damaged (Fennwick/kindrel.ledger)\n"},
  };
  for (const Case &c : cases) {
    const Result result = Pack(c.args);
    EXPECT_EQ(result.status, c.status) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

} // namespace
} // namespace kindrel
