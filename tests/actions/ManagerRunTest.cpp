/*
 * Drives TVxActionManager by hand through whole runs: it loads a package, starts it in automatic
 * mode, and watches the progress counters, the finish callback and the game folder. The runs cover
 * progress over a steps-only package, a rollback that switches the manager to the uninstaller's
 * records, and an uninstaller given paths that climb out of the game folder.
 */
#include "FileInstallFixture.h"

#include "tests/support/TestBodies.h"

namespace kindrel {
namespace {

class ManagerRun : public FileInstallFixture {};

TEST_F(ManagerRun, ProgressCountsEveryByteOfTheStepSection) {
  TVxActionManager manager(files, dialogs);
  TVxCopyAction copy;
  TVxActionDelete remove;
  copy.ActionManager(&manager);
  remove.ActionManager(&manager);
  // Without V1 the package is a plain list of steps.
  PackageWriter stepsOnly;
  stepsOnly.AddStepRecord(1, TestBodies::Copy({{"a.txt", std::string(3000, 'a')}}));
  stepsOnly.AddStepRecord(2, TestBodies::Delete({"gone.txt"}));
  manager.FileName = WriteInstaller(stepsOnly, "steps.run");
  ASSERT_TRUE(manager.LoadData());
  manager.AutoInstall = true;
  manager.GamePath(GamePath());
  std::vector<int64_t> seen;
  // Each progress callback records the counter, so the list holds every value reported, in order.
  manager.OnProgress = [&](TVxLangSource *) { seen.push_back(manager.Progress); };
  ASSERT_TRUE(manager.Start());

  // step count, two record headers, one file entry (header and data), one path
  const int64_t section = 4 + 5 + 4 + 1028 + 3000 + 5 + 4 + 1024;
  // The section sums to 5074 bytes. The expected maximum drops the four-byte step count and adds
  // four more to reach the end of the file, so here the maximum and the final count agree at 5074.
  EXPECT_EQ(manager.ProgressMax, section - 4 + 4)
      << "measured behind the step count, to the end of the file";
  EXPECT_EQ(manager.Progress, section);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), section);
}

TEST_F(ManagerRun, ARollbackKeepsCountingProgress) {
  dir.WriteFile("game/a.txt", "old");
  PackageWriter writer = ModPackage();
  // The second entry climbs out of the game folder with "..\"; the test expects that to start a
  // rollback, which puts a.txt back to "old".
  writer.AddStepRecord(1, TestBodies::Copy({{"a.txt", "new"}, {"..\\escape.txt", "x"}}));
  const std::string installer = WriteInstaller(writer);

  TVxActionManager manager(files, dialogs);
  TVxCopyAction copy;
  TVxActionDelete remove;
  TVxModDescriptionData description;
  for (TVxAction *action : std::initializer_list<TVxAction *>{&copy, &remove, &description})
    action->ActionManager(&manager);
  manager.FileName = installer;
  ASSERT_TRUE(manager.LoadData());
  manager.AutoInstall = true;
  manager.GamePath(GamePath());
  // The uninstaller folder is made before the run; after the rollback the test expects it removed
  // along with the uninstaller.
  files.ForceDirectories(GamePath() + "Fennwick\\");
  manager.UninstallerPath = UninstallerPath();
  manager.CreatingBacup = true;
  int finished = 0;
  manager.OnFinish = [&](TVxLangSource *) { ++finished; };
  ASSERT_TRUE(manager.Start());

  EXPECT_TRUE(manager.RollbackStarted);
  EXPECT_FALSE(manager.Installator) << "the rollback runs the uninstaller's records";
  EXPECT_EQ(manager.FileName, UninstallerPath());
  EXPECT_EQ(finished, 1);
  EXPECT_GT(manager.Progress, manager.ProgressMax) << "progress is never reset";
  EXPECT_EQ(dir.ReadFile("game/a.txt"), "old");
  EXPECT_FALSE(dir.Exists("game/Fennwick")) << "the used-up uninstaller is gone, its folder too";
}

TEST_F(ManagerRun, AnUninstallerNeverLeavesTheGameFolderEither) {
  dir.WriteFile("outside.txt", "must stay");
  dir.WriteFile("game/inside.txt", "added by the mod");
  PackageWriter writer;
  // Built as an uninstaller package: an info record, then a delete and a copy, each including a
  // path that starts with "..\".
  writer.AddInfoRecord(1, TestBodies::ModDescription(2, "Uninstaller", "", GamePath()));
  writer.AddStepRecord(2, TestBodies::Delete({"..\\outside.txt", "inside.txt"}));
  writer.AddStepRecord(1, TestBodies::Copy({{"..\\planted.txt", "x"}}));
  const auto outcome = Uninstall(WriteInstaller(writer, "uninstall.run"), files);
  EXPECT_TRUE(outcome.complete);
  EXPECT_EQ(dir.ReadFile("outside.txt"), "must stay");
  EXPECT_FALSE(dir.Exists("planted.txt"));
  EXPECT_FALSE(dir.Exists("game/inside.txt")) << "safe paths are still carried out";
  EXPECT_TRUE(dialogs.boxes.empty()) << "an uninstaller skips failing items silently";
}

} // namespace
} // namespace kindrel
