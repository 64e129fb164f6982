// The mods of a game folder through the real programs: the example mod, then
// a tuning mod installed on top of it that replaces the same colour table
// and retunes the same handling line; kindrel-pack lists both, and what of
// the first the second changed again.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kindrel {
namespace {

// Fixture whose SetUp leaves the game folder with two mods already installed, in order, so each
// test reads the listing of a folder that carries both.
class InstalledUnattended : public testing::Test {
protected:
  void SetUp() override {
    // The sample game must exist before either installer runs; the example mod is packed from the
    // source tree, while the tuning mod is written below.
    Run({KINDREL_PACK_PROGRAM, "sample-game", game});
    Run({KINDREL_PACK_PROGRAM, "pack", KINDREL_SOURCE_DIR "/examples/sample-mod/manifest.json",
         "-o", dir.PathOf("oceanic.run")});
    dir.WriteFile("tuning/carcols.dat", "tuned colours\r\n");
    // Step N1 replaces the same data/carcols.dat the example mod writes, and N6 retunes the
    // OCEANIC line of data\handling.cfg, so both of this mod's changes land on something the first
    // mod already changed.
    dir.WriteFile("tuning/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 2, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Oceanic Tuning",
                "description": ""}],
      "steps": [
        {"id": "N1", "files": [{"path": "data/carcols.dat", "source": "carcols.dat"}]},
        {"id": "N6", "records": [{"path": "data\\handling.cfg", "model_link": 0,
                                  "search_key": "OCEANIC", "replace_value": "1900.0 tuned"}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("tuning/manifest.json"), "-o",
         dir.PathOf("tuning.run")});
    // The order matters: the example mod goes in first so the tuning mod lies over it; swapped,
    // the first listed mod would have nothing changed again.
    Run({dir.PathOf("oceanic.run"), "--unattended", "--game-dir", game});
    Run({dir.PathOf("tuning.run"), "--unattended", "--game-dir", game});
  }

  // Every child shares one registry file in the temp dir, so the installers and the later
  // "installed" query see the same record; LANG=C keeps messages from depending on the machine's
  // locale. A wrong exit is a nonfatal failure carrying the command and its output, and the child
  // is still returned.
  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit = 0) {
    ChildProcess child = ChildProcess::Run(
        argv, {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  TempDir dir;
  const std::string game = dir.PathOf("game");
};

TEST_F(InstalledUnattended, TheListNamesBothModsAndWhatTheSecondChangedAgain) {
  const ChildProcess text = Run({KINDREL_PACK_PROGRAM, "installed", "--game-dir", game});
  EXPECT_NE(text.out.find("1. \"Oceanic Classic\"\n"
                          "   uninstaller: Fennwick/Uninstall(Oceanic)oceanic.run\n"),
            std::string::npos)
      << text.out;
  // Under the first mod, each change a later mod overwrote is listed with that mod's title.
  EXPECT_NE(text.out.find("   changed again by a later mod:\n"
                          "     data/carcols.dat: by \"Oceanic Tuning\"\n"),
            std::string::npos)
      << text.out;
  // The counts follow the tuning manifest: one file, no archive entries, one record edit; being
  // the last mod, none of its changes was changed again.
  EXPECT_NE(text.out.find("2. \"Oceanic Tuning\"\n"
                          "   uninstaller: Fennwick/Uninstall tuning.run\n"
                          "   changes: files 1, archive entries 0, line edits 1\n"
                          "   none changed again by a later mod\n"),
            std::string::npos)
      << text.out;

  const ChildProcess json = Run({KINDREL_PACK_PROGRAM, "installed", "--json", "--game-dir", game});
  const auto listing = nlohmann::json::parse(json.out);
  ASSERT_EQ(listing["mods"].size(), 2u);
  // Keyed by change name, so the checks below do not depend on the order in which the JSON lists
  // the changes.
  std::map<std::string, std::string> covered; // the first mod's: name -> by
  for (const auto &change : listing["mods"][0]["changes"])
    if (!change["covered_by"].is_null())
      covered[change["name"]] = change["covered_by"];
  ASSERT_EQ(covered.size(), 2u) << json.out;
  EXPECT_EQ(covered.at("data/carcols.dat"), "Oceanic Tuning");
  // The handling line is named by the line the first mod left.
  const auto line = covered.lower_bound("data/handling.cfg line ");
  // lower_bound gives the first key not before the prefix; "data/carcols.dat" sorts earlier, so
  // with two keys this is the handling entry, and end() means it is missing.
  ASSERT_NE(line, covered.end()) << json.out;
  // The key holds the line as the first mod left it, with its 1800.0 value, not the tuned value.
  EXPECT_TRUE(line->first.starts_with("data/handling.cfg line OCEANIC 1800.0")) << line->first;
  EXPECT_EQ(line->second, "Oceanic Tuning");
}

} // namespace
} // namespace kindrel
