#include "FileInstallFixture.h"

#include "engine/LittleEndian.h"
#include "tests/support/FaultFileSystem.h"
#include "tests/support/TestBodies.h"

#include <sys/stat.h>

#include <filesystem>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

class DeleteAction : public FileInstallFixture {};

// A package may name a file in another letter case than the disk has it;
// the file it deletes or replaces comes back under the player's own name.
TEST_F(DeleteAction, AFileNamedInAnotherLetterCaseComesBackUnderItsOwnName) {
  const struct {
    const char *name;
    uint32_t step;
    PackageBody body;
  } cases[] = {
      {"deleted", 2, TestBodies::Delete({"DATA\\CarMods.DAT"})},
      {"replaced", 1, TestBodies::Copy({{"Data\\CARMODS.dat", "the mod's carmods"}})},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.PathOf("game"));
    dir.WriteFile("game/gta_sa.exe", "exe");
    dir.WriteFile("game/data/carmods.dat", "the game's carmods");
    const Files before = GameFiles();
    PackageWriter writer = ModPackage();
    writer.AddStepRecord(c.step, c.body);
    ASSERT_TRUE(Install(WriteInstaller(writer)).complete);
    ASSERT_TRUE(Uninstall().complete);
    EXPECT_EQ(GameFiles(), before);
  }
}

TEST_F(DeleteAction, SavesEveryFileWholeAndTheUninstallerPutsThemBack) {
  dir.WriteFile("game/gta_sa.exe", "exe");
  dir.WriteFile("game/one_mib.bin", std::string(0x100000, '\x7F'));
  dir.WriteFile("game/empty.bin", "");
  dir.WriteFile("game/data/read_only.txt", "keep me");
  ::chmod(dir.PathOf("game/data/read_only.txt").c_str(), 0444);
  dir.WriteFile("game/after.txt", "saved after the others");
  const Files before = Game();

  PackageWriter writer = ModPackage();
  writer.AddStepRecord(2, TestBodies::Delete({"one_mib.bin", "empty.bin", "missing.txt",
                                              "data\\read_only.txt", "after.txt"}));
  ASSERT_TRUE(Install(WriteInstaller(writer)).complete);
  EXPECT_EQ(GameFiles(), (Files{{"gta_sa.exe", "exe"}}));

  // One undo record per file: the existing ones whole, the missing one as
  // a file to delete again (its record after the two before it).
  const std::string uninstaller = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  // trailer, then four records of header, count, path, size and bytes and
  // one of header, count and path, and the step's seal (header, digest)
  const size_t records =
      4 * (5 + 4 + 1024 + 4) + 0x100000 + 0 + 7 + 22 + (5 + 4 + 1024) + (5 + 16);
  const size_t stepCountAt = uninstaller.size() - 4 - records - 4;
  EXPECT_EQ(
      LittleEndian::ReadU32(reinterpret_cast<const uint8_t *>(uninstaller.data()) + stepCountAt),
      6u);
  EXPECT_EQ(uninstaller.substr(uninstaller.size() - 4 - 21, 5), std::string("N\x0A\0\0\0", 5));

  ASSERT_TRUE(Uninstall().complete);
  EXPECT_EQ(GameFiles(), before);
}

TEST_F(DeleteAction, AFailedPathIsReportedOnceAndTheRestIsStillProcessed) {
  dir.WriteFile("game/a.txt", "a");
  dir.WriteFile("game/b.txt", "b");
  dir.WriteFile("game/c.txt", "c");
  const Files before = GameFiles();
  PackageWriter writer = ModPackage();
  writer.AddStepRecord(2, TestBodies::Delete({"a.txt", "b.txt", "c.txt"}));
  writer.AddStepRecord(1, TestBodies::Copy({{"never.txt", "not reached"}}));

  FaultFileSystem faulty(files);
  faulty.FailAt(FaultOp::Delete, 1, 32);
  const auto outcome = Install(WriteInstaller(writer), faulty, {});
  EXPECT_TRUE(outcome.rolledBack);
  EXPECT_EQ(faulty.Count(FaultOp::Delete), 4)
      << "b and c were still deleted, and the used-up uninstaller after the rollback";
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Unable to complete the deletion! One of the files is locked "
                                   "by another process! (" +
                                       dir.PathOf("game/a.txt") +
                                       ") The previous actions will be rolled back.");
  EXPECT_EQ(GameFiles(), before) << "the rollback restores what was deleted after the failure";
}

TEST_F(DeleteAction, DoesNothingInManualModeOrForMissingFiles) {
  dir.WriteFile("game/a.txt", "a");
  PackageWriter writer = ModPackage();
  writer.AddStepRecord(2, TestBodies::Delete({"a.txt", "missing.txt"}));
  RunOptions manual;
  manual.autoInstall = false;
  ASSERT_TRUE(Install(WriteInstaller(writer), files, manual).complete);
  EXPECT_EQ(dir.ReadFile("game/a.txt"), "a");
  EXPECT_TRUE(dialogs.boxes.empty());
}

} // namespace
} // namespace kindrel
