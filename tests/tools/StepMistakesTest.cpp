/*
 * Checks that the pack command refuses manifests whose archive or edit steps could never take
 * effect in any game folder, and that it accepts the border cases. Helpers build one manifest per
 * case: a valid N2 step, then the step under test, whose first item or record is valid and whose
 * second carries the fault. So every expected error names steps[1] and items[1] or records[1].
 * Each case packs in a fresh folder and must either write out.run with status 0, or fail with
 * status 1, print exactly one prefixed message and leave no out.run.
 */
#include "PackTestFolder.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using nlohmann::json;

// Install items get a.dff as their source, a file the test loop writes into each folder; removal
// items have no source.
json Item(const std::string &archive, const std::string &entry, bool install) {
  json item = {{"archive", archive}, {"entry", entry}};
  if (install)
    item["source"] = "a.dff";
  return item;
}

// A valid step first, so that the faulty one is steps[1] and its faulty
// record is the second of its list.
json Manifest(const json &step, bool modelChoice = false) {
  // The optional V6 record adds a vehicle choice whose model data carries an N6 section. With it,
  // an empty settings key packs, as the case table shows.
  json info = json::array({json::parse(R"({"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1,
      "id_game": 2, "default_path": "", "publish": 1, "title": "T"})")});
  if (modelChoice)
    info.push_back(json::parse(R"({"id": "V6", "form": "replace", "default_model": 1,
        "pages": [{"kind": 2, "text": "", "models": [{"id": 1, "picture_source": "a.dff",
        "data": "[1]\r\n[N6]\r\n2 = BRAVURA\r\n"}]}]})"));
  return {{"info", info},
          {"steps", json::array({json::parse(R"({"id": "N2", "paths": ["x.txt"]})"), step})}};
}

json ArchiveStep(const char *id, const std::string &entry) {
  // Only N3 makes install items; any other id, N4 here, makes items without a source.
  const bool install = std::string(id) == "N3";
  return {{"id", id},
          {"items", json::array({Item("models/gta3.img", "ok.dff", install),
                                 Item("models/gta3.img", entry, install)})}};
}

json StringStep(const std::string &search, const std::string &replace = "r") {
  json edit = {{"search_type", "stContains"}, {"replace_type", 0},   {"path", "data/gta.dat"},
               {"search_text", "IMG"},        {"replace_text", "r"}, {"inserting", true}};
  // The second record copies the valid first one and changes only its search and replace texts.
  json second = edit;
  second["search_text"] = search;
  second["replace_text"] = replace;
  return {{"id", "N5"}, {"records", json::array({edit, second})}};
}

json SettingsStep(const std::string &key) {
  json edit = {{"path", "data/handling.cfg"},
               {"model_link", 2},
               {"search_key", "OCEANIC"},
               {"replace_value", "1 2 3"}};
  // The valid first record keys OCEANIC, and the second differs from it only in its key.
  json second = edit;
  second["search_key"] = key;
  return {{"id", "N6"}, {"records", json::array({edit, second})}};
}

struct Case {
  const char *name;
  json manifest;
  std::string error; // the whole message; empty: the manifest packs
};

TEST(StepMistakes, PackRefusesWhatNoGameFolderCanMakeWork) {
  // Names of 23, 24 and 99 bytes: 19, 20 or 95 letters plus .dff. At most 23 bytes fit a directory
  // field, so name23 packs and the other two fail, each message quoting its byte count.
  const std::string name23 = std::string(19, 'n') + ".dff";
  const std::string name24 = std::string(20, 'n') + ".dff";
  const std::string name99 = std::string(95, 'n') + ".dff";
  // The expected messages write archive and file paths with backslashes, although the manifests
  // give them with forward slashes.
  const Case cases[] = {
      {"install entry filling the directory field", Manifest(ArchiveStep("N3", name24)),
       "steps[1] (N3) items[1].entry: \"" + name24 +
           "\" in models\\gta3.img: 24 bytes, at most 23 fit an archive's directory"},
      {"removal of an entry no directory holds", Manifest(ArchiveStep("N4", name99)),
       "steps[1] (N4) items[1].entry: \"" + name99 +
           "\" in models\\gta3.img: 99 bytes, at most 23 fit an archive's directory"},
      {"longest entry name a directory holds", Manifest(ArchiveStep("N3", name23)), ""},
      {"longest entry name removed", Manifest(ArchiveStep("N4", name23)), ""},
      {"install entry without a name", Manifest(ArchiveStep("N3", "")),
       "steps[1] (N3) items[1].entry: an archive entry needs a name (archive models\\gta3.img)"},
      {"removal without a name", Manifest(ArchiveStep("N4", "")),
       "steps[1] (N4) items[1].entry: an archive entry needs a name (archive models\\gta3.img)"},
      {"string edit without a search text", Manifest(StringStep("")),
       "steps[1] (N5) records[1].search_text: empty, for data\\gta.dat; the installer skips a "
       "record without one"},
      {"a blank is a search text", Manifest(StringStep(" ")), ""},
      {"an empty replacement clears", Manifest(StringStep("IMG", "")), ""},
      {"settings edit without a key", Manifest(SettingsStep("")),
       "steps[1] (N6) records[1].search_key: empty (blanks and tabs do not count), for "
       "data\\handling.cfg; the installer skips a record without one"},
      {"settings key of blanks and tabs", Manifest(SettingsStep(" \t ")),
       "steps[1] (N6) records[1].search_key: empty (blanks and tabs do not count), for "
       "data\\handling.cfg; the installer skips a record without one"},
      {"settings key given by the chosen vehicle", Manifest(SettingsStep(""), true), ""},
      {"a vehicle choice renames no entry", Manifest(ArchiveStep("N3", name24), true),
       "steps[1] (N3) items[1].entry: \"" + name24 +
           "\" in models\\gta3.img: 24 bytes, at most 23 fit an archive's directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PackTestFolder folder;
    folder.Write("a.dff", "model");
    // Each case gets its own folder, so an out.run left by a passing case cannot make a failing
    // case look written.
    const auto result = folder.Run({"pack", folder.WriteManifest(c.manifest), "-o",
                                    folder.Path("out.run"), "--image", folder.Image()});
    if (c.error.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_TRUE(folder.Dir().Exists("out.run"));
      continue;
    }
    EXPECT_EQ(result.status, 1);
    // The whole of stderr must match, so an extra message or a missing newline fails the case.
    EXPECT_EQ(result.err, "kindrel-pack: " + c.error + "\n");
    // A refused manifest must leave no output file behind.
    EXPECT_FALSE(folder.Dir().Exists("out.run"));
  }
}

// A fault in the form of a record is told first, in its own words.
TEST(StepMistakes, FormFaultsOfTheRecordComeFirst) {
  // The record now has two faults, an empty search text and an unknown search type, and only the
  // form fault may be reported.
  json step = StringStep("");
  step["records"][1]["search_type"] = "stFoo";
  PackTestFolder folder;
  const auto result = folder.Run({"pack", folder.WriteManifest(Manifest(step)), "-o",
                                  folder.Path("out.run"), "--image", folder.Image()});
  EXPECT_EQ(result.status, 1);
  // Only the prefix is compared. This message writes steps[1].records[1] without the step id in
  // parentheses, unlike the messages in the table above.
  EXPECT_EQ(result.err.rfind("kindrel-pack: steps[1].records[1].search_type: unknown name", 0), 0u)
      << result.err;
}

} // namespace
} // namespace kindrel
