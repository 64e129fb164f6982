/*
 * Runs the check command against a sample game folder made by the sample-game command, with
 * manifests built from small step helpers. It compares the errors, the warnings and the plan's
 * exit code in the JSON report. Every case also takes a snapshot of the game folder beforehand and
 * requires it to be unchanged afterward, with no Fennwick folder created. A second test checks
 * that check refuses the same manifest faults pack refuses, and that it requires --game-dir.
 */
#include "PackTestFolder.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using nlohmann::json;

// Wraps the steps in a fixed V1 description. Its id_game of 2 is the "game id 2" quoted in the
// Vice City archive warning.
json Manifest(const json &steps) {
  return {{"info",
           {{{"id", "V1"},
             {"mode", 1},
             {"type_mod", 8},
             {"id_mod", 1},
             {"id_game", 2},
             {"default_path", ""},
             {"publish", 1},
             {"title", "Checked mod"}}}},
          {"steps", steps}};
}

// One N5 record that looks for the given text in the file (handling.cfg unless told otherwise) and
// replaces it with "x".
json Strings(const std::string &search, const std::string &path = "data\\handling.cfg") {
  return {{"id", "N5"},
          {"records",
           {{{"path", path},
             {"search_type", 0},
             {"replace_type", 0},
             {"inserting", false},
             {"search_text", search},
             {"replace_text", "x"}}}}};
}

// N3 items take a source, the a.dff each case writes; every other ID gets a size of 0 instead.
json Archive(const std::string &id, const std::string &archive, const std::string &entry) {
  json item = {{"archive", archive}, {"entry", entry}};
  if (id == "N3")
    item["source"] = "a.dff";
  else
    item["size"] = 0;
  return {{"id", id}, {"items", {item}}};
}

// The mistakes a mod author makes, each found against a real game folder
// and named by its step, its record and its file; the folder is not touched.
TEST(ModCheck, NamesWhatWouldFailAndWhatWouldBePassedOver) {
  // One mod to check and the exact report it must produce.
  struct Case {
    const char *name;
    json steps;
    int status;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    const char *game = "sa"; // the sample game's --game
    // A program file written beside the sample's own, or nullptr.
    const char *otherProgram = nullptr;
    // The plan's exit code where it is not the check's status: 2, a run
    // refused before it began.
    int planExit = -1;
  };
  // Warnings alone leave the status at 0; any error makes it 1. A missing text file gives both a
  // box error and a per-record warning. In the last case the N4 warning is still reported even
  // though the later N3 step fails.
  const Case cases[] = {
      {"an entry added beside one that differs only in letter case",
       {Archive("N3", "models\\gta3.img", "Oceanic.dff")},
       0,
       {},
       {"models/gta3.img: entry \"Oceanic.dff\" is added beside \"oceanic.dff\", which differs "
        "only in letter case; the game finds only one of the two"}},
      {"an archive of another game than the mod's, in a folder holding both programs",
       {Archive("N3", "models\\gta3.img", "a.dff")},
       0,
       {},
       {"models/gta3.img: a Vice City archive (game id 1), but the mod names game id 2; it is "
        "changed as a Vice City archive"},
       "vc",
       "gta_sa.exe"},
      {"a San Andreas mod in a Vice City folder",
       {Archive("N3", "models\\gta3.img", "a.dff")},
       1,
       {"The selected folder does not contain GTA San Andreas!"},
       {},
       "vc",
       nullptr,
       2},
      {"a mod without mistakes",
       {{{"id", "N1"}, {"files", {{{"path", "models\\a.dff"}, {"source", "a.dff"}}}}}},
       0,
       {},
       {}},
      {"a deletion of a file that is not there",
       {{{"id", "N2"}, {"paths", {"data\\carmods.dat", "data\\nothere.dat"}}}},
       0,
       {},
       {"steps[0] (N2) paths[1]: data\\nothere.dat: no such file to delete"}},
      {"a search text with a typo",
       {Strings("OCEANIC"), Strings("OCEANIK")},
       0,
       {},
       {"steps[1] (N5) records[0]: data\\handling.cfg: no line holds \"OCEANIK\""}},
      {"a text file that is not in the game folder",
       {Strings("IMG", "data\\gta.dat")},
       1,
       {"steps[0] (N5): Error!: Editing of the text file cannot be completed! The file was not "
        "found: {game}/data/gta.dat. Error code - 2 The previous actions will be rolled back"},
       {"steps[0] (N5) records[0]: data\\gta.dat: cannot be read (error 2)"}},
      {"an entry to remove that is not there",
       {Archive("N4", "models\\gta3.img", "nothere.dff")},
       0,
       {},
       {"steps[0] (N4) items[0]: models\\gta3.img: no entry \"nothere.dff\" to remove"}},
      {"an entry name that is not plain ASCII",
       {Archive("N3", "models\\gta3.img", "oceanic\xC3\xA9.dff")},
       0,
       {},
       {"models/gta3.img: entry \"oceanic\xC3\xA9.dff\" is not plain ASCII; the game may not "
        "find it"}},
      {"an archive that is not in the game folder",
       {Archive("N4", "models\\gta3.img", "nothere.dff"),
        Archive("N3", "models\\missing.img", "a.dff")},
       1,
       {"steps[1] (N3): Error!: Unable to complete import in IMG archive!; The file was not "
        "found. Error code - 2; models\\missing.img"},
       {"steps[0] (N4) items[0]: models\\gta3.img: no entry \"nothere.dff\" to remove",
        "steps[1] (N3) items[0]: models\\missing.img: \"a.dff\" fails (error 2)"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PackTestFolder folder;
    // Each case starts from a fresh sample game folder. otherProgram adds a second program file
    // containing only "MZ" beside it.
    ASSERT_EQ(folder.Run({"sample-game", folder.Path("game"), "--game", c.game}).status, 0);
    if (c.otherProgram)
      folder.Write(std::string("game/") + c.otherProgram, "MZ");
    folder.Write("a.dff", "model");
    // Taken after the setup writes, so any difference afterward can only come from check.
    const auto before = folder.Dir().Snapshot("game");
    const auto result = folder.Run({"check", folder.WriteManifest(Manifest(c.steps)), "--game-dir",
                                    folder.Path("game"), "--image", folder.Image(), "--json"});
    EXPECT_EQ(result.status, c.status) << result.err;
    const json report = json::parse(result.out);
    // The boxes name files by their path in this test's game folder.
    std::vector<std::string> errors = c.errors;
    // "{game}" is 6 characters. For example, "{game}/data/gta.dat" becomes the test's game path
    // followed by "/data/gta.dat".
    for (std::string &error : errors)
      if (const size_t at = error.find("{game}"); at != std::string::npos)
        error.replace(at, 6, folder.Path("game"));
    EXPECT_EQ(report["errors"].get<std::vector<std::string>>(), errors);
    EXPECT_EQ(report["warnings"].get<std::vector<std::string>>(), c.warnings);
    // A negative planExit means the plan ends with the same code as the check.
    EXPECT_EQ(report["plan"]["exit_code"], c.planExit < 0 ? c.status : c.planExit);
    EXPECT_EQ(folder.Dir().Snapshot("game"), before);
    EXPECT_FALSE(folder.Dir().Exists("game/Fennwick"));
  }
}

TEST(ModCheck, RefusesWhatPackRefusesAndAsksForAGameFolder) {
  PackTestFolder folder;
  // An empty entry name is refused. check names the location with the step's ID, as "steps[0] (N4)
  // items[0].entry".
  const std::string manifest =
      folder.WriteManifest(Manifest(json::array({Archive("N4", "models\\gta3.img", "")})));
  auto result =
      folder.Run({"check", manifest, "--game-dir", folder.Path("game"), "--image", folder.Image()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("steps[0] (N4) items[0].entry"), std::string::npos) << result.err;
  // Without --game-dir, check treats the call as a usage error and exits with 2.
  result = folder.Run({"check", manifest});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "kindrel-pack: check: no game folder given (--game-dir DIR)\n"
                        "Try 'kindrel-pack check --help'.\n");
}

} // namespace
} // namespace kindrel
