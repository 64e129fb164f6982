#include "tests/support/GameFolderFixture.h"
#include "tests/support/RandomMod.h"

#include "engine/TVxActionManager.h"
#include "run/ActionSet.h"

#include "tests/support/FaultFileSystem.h"
#include "tests/support/ImgEncryption.h"

#include <cstdio>
#include <functional>

namespace kindrel {
namespace {

// Random mods on random games, their archives of all three versions (GTA IV
// plain or encrypted, with the tests' key as the setting): whatever a mod
// does, installing then removing it, or a failure anywhere in its install,
// gives the game folder back byte for byte, folders included.
class UndoProperty : public GameFolderFixture {
protected:
  int rolledBack = 0; // cases whose install failed
  // Installs with the program's actions; true when the install completed
  // without a rollback. onFailure runs when a failure starts the rollback.
  bool Install(const std::string &installer, FileSystem &fs,
               const std::function<void()> &onFailure = {}) {
    TVxActionManager manager(fs, dialogs);
    // Set before the actions are bound: each takes a copy.
    manager.OnError = [&](TVxLangSource *) {
      if (onFailure)
        onFailure();
    };
    ActionSet actions(manager);
    manager.ImgArchiveKey = ImgEncryption::TestKey();
    manager.FileName = installer;
    manager.ExeName = installer;
    // As the program does: a package that cannot be read starts nothing.
    if (!manager.LoadData())
      return false;
    manager.SelfDelete = false;
    manager.CurrentLanguage("EN");
    manager.AutoInstall = true;
    manager.GamePath(GamePath());
    fs.ForceDirectories(GamePath() + "Fennwick\\");
    manager.UninstallerPath = UninstallerPath();
    manager.CreatingBacup = true;
    const bool complete = manager.Start();
    return complete && !manager.RollbackStarted;
  }

  bool Uninstall() {
    TVxActionManager manager(files, dialogs);
    ActionSet actions(manager);
    manager.FileName = UninstallerPath();
    manager.ExeName = UninstallerPath();
    manager.LoadData();
    manager.CurrentLanguage("EN");
    manager.AutoInstall = true;
    manager.GamePath(GamePath());
    const bool complete = manager.Start();
    // As the program does: an uninstaller that ran removes itself.
    manager.SelfDelete = complete;
    return complete;
  }

  // Runs one case; false (with the test failed) when the folder came back
  // otherwise than it was.
  bool Check(uint32_t seed, int failAt, FaultOp op) {
    RandomMod random(seed, true);
    const auto game = random.Game();
    std::string description;
    const PackageWriter mod = random.Mod(game, description);
    WriteGame(game);
    const Tree before = Snapshot();
    const std::string installer = WriteInstaller(mod);

    FaultFileSystem faulty(files);
    if (failAt > 0)
      faulty.FailAt(op, failAt, 5);
    // One failure: the rollback it starts runs without another.
    const bool installed = Install(installer, faulty, [&faulty] { faulty.Disarm(); });
    rolledBack += installed ? 0 : 1;
    const std::string context = "seed " + std::to_string(seed) + ", failure at " +
                                std::to_string(failAt) + " of op " + std::to_string(int(op)) +
                                (installed ? ", installed" : ", rolled back") + "\n" + description;
    if (installed) {
      if (!Uninstall()) {
        ADD_FAILURE() << "the uninstaller did not complete\n" << context;
        return false;
      }
    }
    const bool same = ExpectSame(before, context);
    EXPECT_FALSE(dir.Exists("game/Fennwick")) << "the uninstaller's folder stays\n" << context;
    return same && !dir.Exists("game/Fennwick");
  }
};

TEST_F(UndoProperty, InstallThenUninstallGivesTheGameBack) {
  for (uint32_t seed = 1; seed <= 1500; ++seed)
    if (!Check(seed, 0, FaultOp::Write))
      return; // the first failing case says enough
  std::printf("%d of 1500 installs failed on their own and were rolled back\n", rolledBack);
}

TEST_F(UndoProperty, AFailureAnywhereInTheInstallGivesTheGameBack) {
  const FaultOp ops[] = {FaultOp::Write, FaultOp::Create, FaultOp::Open, FaultOp::Read,
                         FaultOp::Delete};
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    const FaultOp op = ops[seed % std::size(ops)];
    if (!Check(100000 + seed, 1 + int(seed * 7919 % 40), op))
      return;
  }
  std::printf("%d of 1500 installs failed and were rolled back\n", rolledBack);
  EXPECT_GT(rolledBack, 300) << "the failures reach the installs";
}

} // namespace
} // namespace kindrel
