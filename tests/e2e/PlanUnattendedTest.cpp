// The plan of the example mod through the real programs: it changes nothing,
// and the install that follows changes exactly what it listed.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Packs the example mod, plans it against a fresh sample game, then installs it. The set of paths
// the install changed must equal the plan's list, path by path and with each change kind.
TEST(PlanUnattended, TheExampleModsPlanIsWhatItsInstallDoes) {
  TempDir dir;
  // Every run shares one registry store in the temporary folder and the C locale, so the plan and
  // the install read the same records.
  const std::map<std::string, std::string> env = {
      {"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}};
  ASSERT_EQ(
      ChildProcess::Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, env).exitCode,
      0);
  const std::string installer = dir.PathOf("oceanic.run");
  ASSERT_EQ(
      ChildProcess::Run({KINDREL_PACK_PROGRAM, "pack",
                         KINDREL_SOURCE_DIR "/examples/sample-mod/manifest.json", "-o", installer},
                        env)
          .exitCode,
      0);
  // Snapshot maps each relative path to its bytes, so an equal snapshot after the plan shows it
  // wrote nothing.
  const Files before = dir.Snapshot("game");
  const auto planned =
      ChildProcess::Run({installer, "--plan", "--json", "--game-dir", dir.PathOf("game")}, env);
  ASSERT_EQ(planned.exitCode, 0) << planned.err;
  EXPECT_EQ(dir.Snapshot("game"), before) << "the plan changes nothing";
  const auto plan = nlohmann::json::parse(planned.out);

  ASSERT_EQ(ChildProcess::Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, env)
                .exitCode,
            0);
  const Files after = dir.Snapshot("game");
  // A path only in after is added, one in both with other bytes is replaced, and one only in
  // before is deleted. Unchanged paths never enter the map.
  Files changed; // path -> added / replaced / deleted
  for (const auto &[path, bytes] : after)
    if (!before.count(path))
      changed[path] = "added";
    else if (before.at(path) != bytes)
      changed[path] = "replaced";
  for (const auto &[path, bytes] : before)
    if (!after.count(path))
      changed[path] = "deleted";

  // The ledger of the folder's mods is the program's bookkeeping, which a
  // plan leaves out.
  EXPECT_EQ(changed.erase("Fennwick/kindrel.ledger"), 1u);
  Files listed;
  for (const auto &file : plan["files"])
    listed[file["path"]] = file["change"];
  // The plan names each archive once, and its change counts as replaced, whatever entries it
  // gains.
  for (const auto &archive : plan["archives"])
    listed[archive["path"]] = "replaced";
  listed[plan["uninstaller"]["path"]] = plan["uninstaller"]["change"];
  EXPECT_EQ(listed, changed);
  // The size the plan foretells must be the byte count of the uninstaller the install wrote.
  EXPECT_EQ(plan["uninstaller"]["size"], after.at("Fennwick/Uninstall(Oceanic)oceanic.run").size());
  EXPECT_EQ(plan["text_files"].size(), 2u) << "carcols.dat and handling.cfg";
  EXPECT_TRUE(plan["problems"].empty());
  EXPECT_TRUE(plan["warnings"].empty());
}

} // namespace
} // namespace kindrel
