#include "GameFolderFixture.h"
#include "RandomMod.h"

#include "app/GameFolderLock.h"
#include "app/InterruptedRun.h"
#include "app/UnattendedRun.h"

#include "platform/posix/PosixProcesses.h"
#include "tests/support/FaultFileSystem.h"

#include <cstdio>

namespace kindrel {
namespace {

// The process dies at any write of the uninstaller an install writes as
// its journal: the next run for the folder undoes what the install did
// before it does anything else. (A death in the middle of rewriting a text
// file can leave that file cut; the kill test stops processes between the
// package's reads, as a user's kill mostly does.)
class CrashRecovery : public GameFolderFixture {
protected:
  void SetUp() override { log = std::fopen("/dev/null", "w"); }
  void TearDown() override { std::fclose(log); }

  // Runs the installer the way the program does; the process may die in it.
  void Install(const std::string &installer, FileSystem &fs) {
    UnattendedRun run(fs, dialogs, processes, Settings{}, log);
    UnattendedRun::Options options;
    options.gameDir = dir.PathOf("game");
    try {
      run.Execute(installer, options);
    } catch (const FaultFileSystem::ProcessDied &) {
    }
  }

  PosixProcesses processes;
  std::FILE *log = nullptr;
};

TEST_F(CrashRecovery, ADeathAtAnyWriteOfTheJournalIsUndoneByTheNextRun) {
  int deaths = 0;
  for (uint32_t seed : {7u, 21u, 33u, 48u}) {
    RandomMod random(seed);
    const auto game = random.Game();
    std::string description;
    const PackageWriter mod = random.Mod(game, description);
    WriteGame(game);
    const Tree before = Snapshot();
    const std::string installer = WriteInstaller(mod);
    FaultFileSystem counting(files);
    counting.OnlyFiles("Uninstall mod.run");
    Install(installer, counting);
    const int writes = counting.Count(FaultOp::Write);

    for (int k = 1; k <= writes; ++k) {
      WriteGame(game);
      FaultFileSystem dying(files);
      dying.OnlyFiles("Uninstall mod.run");
      dying.DieAt(FaultOp::Write, k);
      Install(installer, dying);
      ASSERT_TRUE(dying.Died()) << "write " << k << " of " << writes;
      ++deaths;

      GameFolderLock lock(files, GamePath());
      ASSERT_TRUE(lock.Acquire());
      EXPECT_TRUE(InterruptedRun(files, dialogs, lock, log).Recover("EN"));
      const std::string context = "seed " + std::to_string(seed) + ", died at journal write " +
                                  std::to_string(k) + " of " + std::to_string(writes) + "\n" +
                                  description;
      if (!ExpectSame(before, context))
        return;
      uint32_t offset = 0;
      std::string journal;
      EXPECT_FALSE(lock.ReadJournal(offset, journal)) << "the note is cleared\n" << context;
    }
  }
  EXPECT_GT(deaths, 50) << "the mods write something";
}

} // namespace
} // namespace kindrel
