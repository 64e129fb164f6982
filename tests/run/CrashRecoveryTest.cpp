#include "tests/support/GameFolderFixture.h"
#include "tests/support/RandomMod.h"

#include "run/GameFolderLock.h"
#include "run/InterruptedRun.h"
#include "run/UnattendedRun.h"

#include "actions/text/TextEditAction.h"
#include "platform/posix/PosixProcesses.h"
#include "tests/support/FailurePoints.h"
#include "tests/support/FaultFileSystem.h"

#include <cstdio>
#include <numeric>
#include <vector>

namespace kindrel {
namespace {

// The process dies at any write of the uninstaller an install writes as
// its journal, or of the edits of text files, or as an edit takes its
// file's place: the next run for the folder undoes what the install did
// before it does anything else.
class CrashRecovery : public GameFolderFixture {
protected:
  void SetUp() override { log = std::fopen("/dev/null", "w"); }
  void TearDown() override { std::fclose(log); }

  // Runs the installer the way the program does; the process may die in it.
  void Install(const std::string &installer, FileSystem &fs) {
    UnattendedRun run(fs, dialogs, processes, Settings{}, log, log);
    UnattendedRun::Options options;
    options.gameDir = dir.PathOf("game");
    try {
      run.Execute(installer, options);
    } catch (const FaultFileSystem::ProcessDied &) {
    }
  }

  // Kills random mods at every operation of that kind (reads and writes
  // only on files whose path holds `only`) and recovers; returns the deaths.
  int DieAtEvery(FaultOp op, const std::string &only, const std::vector<uint32_t> &seeds) {
    int deaths = 0;
    for (uint32_t seed : seeds) {
      RandomMod random(seed);
      const auto game = random.Game();
      std::string description;
      const PackageWriter mod = random.Mod(game, description);
      WriteGame(game);
      const Tree before = Snapshot();
      const std::string installer = WriteInstaller(mod);
      FaultFileSystem counting(files);
      counting.OnlyFiles(only);
      Install(installer, counting);
      const int count = counting.Count(op);

      for (int k = 1; k <= count; ++k) {
        WriteGame(game);
        FaultFileSystem dying(files);
        dying.OnlyFiles(only);
        dying.DieAt(op, k);
        Install(installer, dying);
        const std::string context = "seed " + std::to_string(seed) + ", died at " + only + " " +
                                    FailurePoint{op, k, 0}.Name() + " of " + std::to_string(count) +
                                    "\n" + description;
        EXPECT_TRUE(dying.Died()) << context;
        ++deaths;

        GameFolderLock lock(files, GamePath());
        EXPECT_TRUE(lock.Acquire()) << context;
        EXPECT_TRUE(InterruptedRun(files, dialogs, lock, log).Recover("EN")) << context;
        if (!ExpectSame(before, context))
          return deaths;
        uint32_t offset = 0;
        std::string journal;
        EXPECT_FALSE(lock.ReadJournal(offset, journal)) << "the note is cleared\n" << context;
      }
    }
    return deaths;
  }

  PosixProcesses processes;
  std::FILE *log = nullptr;
};

TEST_F(CrashRecovery, ADeathAtAnyWriteOfTheJournalIsUndoneByTheNextRun) {
  EXPECT_GT(DieAtEvery(FaultOp::Write, "Uninstall mod.run", {7, 21, 33, 48}), 50)
      << "the mods write something";
}

TEST_F(CrashRecovery, ADeathWhileATextFileIsRewrittenIsUndoneByTheNextRun) {
  std::vector<uint32_t> seeds(30);
  std::iota(seeds.begin(), seeds.end(), 100u);
  EXPECT_GT(DieAtEvery(FaultOp::Write, TextEditAction::EditSuffix, seeds), 5)
      << "the mods edit text files";
  EXPECT_GT(DieAtEvery(FaultOp::Replace, TextEditAction::EditSuffix, seeds), 5);
}

// A write refused for lack of space at any point of an install, the lock
// file's note included: the run ends with the folder as before and leaves
// nothing of its own behind, its lock included.
TEST_F(CrashRecovery, ADiskFullAtAnyWriteLeavesTheFolderAsBefore) {
  int refusals = 0;
  for (uint32_t seed : {5u, 17u, 29u}) {
    RandomMod random(seed);
    const auto game = random.Game();
    std::string description;
    const PackageWriter mod = random.Mod(game, description);
    WriteGame(game);
    const Tree before = Snapshot();
    const std::string installer = WriteInstaller(mod);
    FaultFileSystem counting(files);
    Install(installer, counting);
    const int count = counting.Count(FaultOp::Write);
    for (int k = 1; k <= count; ++k) {
      WriteGame(game);
      FaultFileSystem full(files);
      full.ShortWriteAt(k);
      Install(installer, full);
      ++refusals;
      const std::string context = "seed " + std::to_string(seed) + ", disk full at write " +
                                  std::to_string(k) + " of " + std::to_string(count) + "\n" +
                                  description;
      std::string left;
      for (const auto &[path, bytes] : dir.Snapshot("game"))
        if (path.starts_with("Fennwick/"))
          left += " " + path;
      EXPECT_EQ(left, "") << context;
      if (!ExpectSame(before, context) || !left.empty())
        return;
    }
  }
  EXPECT_GT(refusals, 20) << "the installs write";
}

} // namespace
} // namespace kindrel
