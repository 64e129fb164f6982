// The text edits through the real programs: packed with kindrel-pack, run as
// NAME.run and as the uninstaller it writes.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Splits text at each CRLF pair. A trailing CRLF adds no empty last entry, and a last piece
// without one is kept whole. For example, "a\r\n\r\nb" gives "a", "", "b", "a\r\nb\r\n" gives "a",
// "b", and empty text gives no lines.
std::vector<std::string> CrLfLines(const std::string &text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    // When no CRLF remains, end is npos, so the substr above has already taken the rest, and
    // jumping to the text's size ends the loop.
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

class TextEditUnattended : public testing::Test {
protected:
  // Each test starts from a fresh sample game, made by the pack tool inside the test's own
  // temporary folder.
  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, 0);
    MarkGameFolder(dir.PathOf("game"));
  }

  // Every child gets a registry file inside the temporary folder, so it shares no state with other
  // tests. It also gets the C locale, so messages come out in the English the tests expect. A
  // wrong exit code is recorded, but the child is still returned so the caller's later checks run.
  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(
        argv,
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}, {"LC_ALL", "C"}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  std::string Pack(const std::string &manifest, const std::string &name) {
    Run({KINDREL_PACK_PROGRAM, "pack", manifest, "-o", dir.PathOf(name)}, 0);
    return dir.PathOf(name);
  }

  // The snapshot is keyed by path relative to the game folder, with forward slashes. Fennwick/,
  // where the uninstaller is written, is dropped, so an installed or removed game can be compared
  // with the untouched one.
  Files GameFiles() const {
    Files files = dir.Snapshot("game");
    std::erase_if(files, [](const auto &entry) { return entry.first.starts_with("Fennwick/"); });
    return files;
  }

  TempDir dir;
};

TEST_F(TextEditUnattended, TheExampleModRetunesTheHandlingLineAndGivesItBack) {
  const Files before = GameFiles();
  const std::string installer =
      Pack(std::string(KINDREL_SOURCE_DIR) + "/examples/sample-mod/manifest.json", "oceanic.run");
  Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, 0);

  // The lines are compared one by one, so only the OCEANIC row may change. The counts must match
  // first, or the indexing below could run past the shorter list.
  const auto handlingBefore = CrLfLines(before.at("data/handling.cfg"));
  const auto installed = CrLfLines(dir.ReadFile("game/data/handling.cfg"));
  ASSERT_EQ(installed.size(), handlingBefore.size());
  for (size_t i = 0; i < installed.size(); ++i) {
    // The row is found by its name and a tab in the original file. The expected text is the whole
    // row the mod writes, including the separator after the name.
    if (handlingBefore[i].starts_with("OCEANIC\t"))
      EXPECT_EQ(installed[i],
                "OCEANIC 1800.0\t4300.0\t2.0\t0.0\t0.0\t-0.15\t75\t0.72\t0.82\t0.52\t4"
                "\t150.0\t20.0\t23.0\tR\tP\t5.0\t0.60\t0\t30.0\t0.8\t0.08\t0.0\t0.32"
                "\t-0.25\t0.5\t0.0\t0.26\t0.6\t20000\t40000000\t10200000\t0\t1\t0");
    else
      EXPECT_EQ(installed[i], handlingBefore[i]);
  }

  // The uninstaller written by the install is run from its place in the game folder, without
  // --game-dir.
  Run({dir.PathOf("game/Fennwick/Uninstall(Oceanic)oceanic.run"), "--unattended"}, 0);
  const Files after = GameFiles();
  // The data files the mod touches come back byte for byte; its archive work
  // is not this test's business.
  const auto dataFiles = [](Files files) {
    std::erase_if(files, [](const auto &entry) { return !entry.first.starts_with("data/"); });
    return files;
  };
  EXPECT_EQ(dataFiles(after), dataFiles(before));
}

TEST_F(TextEditUnattended, StringAndSettingsEditsInstallUninstallAndExplainThemselves) {
  dir.WriteFile("mod/manifest.json", R"({
    "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
              "default_path": "", "publish": 1, "title": "Text mod"}],
    "steps": [
      {"id": "N5", "records": [
        {"search_type": "stWholeLine", "replace_type": "rtInsertAfter", "path": "data/carmods.dat",
         "search_text": "mods", "replace_text": "bravura, nto_b_l", "inserting": true},
        {"search_type": "stWholeLine", "replace_type": "rtReplaceLine", "path": "data/carcols.dat",
         "search_text": "132,4,16\t# 3 cherry red", "replace_text": "132,4,16\t# 3 dark cherry red",
         "inserting": 0}]},
      {"id": "N6", "records": [
        {"path": "data/carcols.dat", "model_link": 0, "search_key": "greenwoo,",
         "replace_value": "1,1, 2,2"}]}]})");
  const std::string installer = Pack(dir.PathOf("mod/manifest.json"), "text.run");
  const Files before = GameFiles();

  // The snapshot above was taken before this install, so it is the state the uninstall must
  // restore.
  Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  const std::string carmods = dir.ReadFile("game/data/carmods.dat");
  // The inserted line must sit right after the whole line "mods" and before the line that followed
  // it originally.
  EXPECT_NE(carmods.find("mods\r\nbravura, nto_b_l\r\nlandstal,"), std::string::npos) << carmods;
  const std::string carcols = dir.ReadFile("game/data/carcols.dat");
  // The settings edit finds the line keyed "greenwoo," and writes the key followed by the new
  // values.
  EXPECT_NE(carcols.find("\r\ngreenwoo, 1,1, 2,2\r\n"), std::string::npos) << carcols;
  EXPECT_NE(carcols.find("\r\n132,4,16\t# 3 dark cherry red\r\n"), std::string::npos) << carcols;
  Run({dir.PathOf("game/Fennwick/Uninstall text.run"), "--unattended"}, 0);
  // Every game file, including both edited ones, must match the snapshot taken before installing.
  EXPECT_EQ(GameFiles(), before);

  // The same installer run with --manual only writes instructions. The readme lands in text/, a
  // folder named after text.run, just as e2e.run gives out/e2e in UnattendedRun.
  Run({installer, "--unattended", "--game-dir", dir.PathOf("game"), "--manual"}, 0);
  const std::string readme = dir.ReadFile("game/text/readme.txt");
  // The expected readme mirrors the manifest. Each edit record names its file with the game's
  // backslash and gives the search text and the action. Steps are numbered, and 61 dashes separate
  // step 1 from step 2.
  const std::string steps = "1) Editing text files:\r\n"
                            "Make changes to text files \r\n"
                            "in the file - data\\carmods.dat\r\n"
                            "Find the line, which\r\n"
                            "completely coincides with the line: mods and \r\n"
                            "insert after this line: bravura, nto_b_l\r\n"
                            "in the file - data\\carcols.dat\r\n"
                            "Find the line, which\r\n"
                            "completely coincides with the line: 132,4,16\t# 3 cherry red and \r\n"
                            "replace it with: 132,4,16\t# 3 dark cherry red\r\n" +
                            std::string(61, '-') +
                            "\r\n"
                            "2) Replacement options for transport(Make changes to text files)\r\n"
                            "\r\n"
                            "In the file - [Game folder]\\data\\carcols.dat\r\n"
                            "Replace the line with the settings with:\r\n"
                            "greenwoo, 1,1, 2,2\r\n";
  EXPECT_NE(readme.find(steps), std::string::npos) << readme;
  Files manual = GameFiles();
  // Only text/ is dropped, so any other change the manual run made would show up against the
  // snapshot.
  std::erase_if(manual, [](const auto &entry) { return entry.first.starts_with("text/"); });
  EXPECT_EQ(manual, before) << "manual mode leaves the game alone";
}

// A FIFO where a text file should be: opening it for reading waits for a
// writer for good, so both the edit and its undo must refuse it unopened.
TEST_F(TextEditUnattended, AFifoInPlaceOfTheTextFileFailsTheStepInsteadOfHanging) {
  const std::string installer =
      Pack(std::string(KINDREL_SOURCE_DIR) + "/examples/sample-mod/manifest.json", "oceanic.run");
  const std::string handling = dir.PathOf("game/data/handling.cfg");
  // Kept so the regular file can be put back for the second half of the test.
  const std::string original = dir.ReadFile("game/data/handling.cfg");
  // Swaps the handling file for a FIFO. An ASSERT failing inside this lambda returns only from the
  // lambda, so the test body goes on.
  const auto fifoInPlace = [&] {
    std::filesystem::remove(handling);
    ASSERT_EQ(::mkfifo(handling.c_str(), 0644), 0);
  };
  // Starts the child without blocking and waits at most 60000 ms. A child still running then is
  // killed and reaped and the failure is recorded, so a hang fails the test instead of stalling
  // the suite.
  const auto runWithin = [this](const std::vector<std::string> &argv) {
    ChildProcess child = ChildProcess::Start(
        argv,
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}, {"LC_ALL", "C"}});
    if (!child.WaitFor(60000)) {
      child.Kill();
      child.Wait();
      ADD_FAILURE() << argv[0] << " still ran after a minute";
    }
    return child;
  };

  fifoInPlace();
  const Files before = GameFiles();
  const ChildProcess install =
      runWithin({installer, "--unattended", "--game-dir", dir.PathOf("game")});
  // The install must fail and name the file with the game's backslash separator. It must also
  // leave the snapshot unchanged and write no uninstaller.
  EXPECT_NE(install.exitCode, 0) << install.out << install.err;
  EXPECT_NE(install.err.find("data\\handling.cfg: not a regular file"), std::string::npos)
      << install.err;
  EXPECT_EQ(GameFiles(), before);
  EXPECT_FALSE(std::filesystem::exists(dir.PathOf("game/Fennwick/Uninstall(Oceanic)oceanic.run")));
  struct stat st {};
  // The FIFO itself must still be in place, not replaced by a regular file.
  ASSERT_EQ(::stat(handling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // The undo meets the FIFO: an installed mod whose edited file became one.
  std::filesystem::remove(handling);
  // The regular file comes back so the install can succeed and write its uninstaller. Only then is
  // the file turned into a FIFO again.
  dir.WriteFile("game/data/handling.cfg", original);
  Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  fifoInPlace();
  const ChildProcess removal =
      runWithin({dir.PathOf("game/Fennwick/Uninstall(Oceanic)oceanic.run"), "--unattended"});
  // This half checks that the removal returns within the time limit and leaves the FIFO in place.
  // Its exit code only has to differ from -1.
  EXPECT_NE(removal.exitCode, -1) << removal.err;
  ASSERT_EQ(::stat(handling.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
} // namespace kindrel
