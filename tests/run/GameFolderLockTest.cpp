// The game folder's lock file and the note it keeps for the run after a
// failed or interrupted one.
#include "run/GameFolderLock.h"

#include "platform/SystemError.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kindrel {
namespace {

class FolderLock : public testing::Test {
protected:
  std::string Game() const { return dir.PathOf("game") + "/"; }
  bool LockFileExists() const {
    return std::filesystem::exists(dir.PathOf("game/Fennwick/kindrel.lock"));
  }

  TempDir dir;
  PosixFileSystem files;
};

TEST_F(FolderLock, ANoteOutlivesTheRunThatLeftIt) {
  dir.WriteFile("game/gta_sa.exe", "game");
  const struct {
    const char *name;
    bool undo;
    bool cleared;
  } cases[] = {{"a rollback that could not run", true, false},
               {"a note the run cleared", false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    {
      GameFolderLock lock(files, Game());
      ASSERT_TRUE(lock.Acquire());
      ASSERT_TRUE(lock.NoteJournal(4096, lock.Folder() + "Uninstall mod.run", c.undo));
      if (c.cleared) {
        ASSERT_TRUE(lock.ClearJournal());
      }
    }
    EXPECT_EQ(LockFileExists(), !c.cleared);
    EXPECT_EQ(std::filesystem::exists(dir.PathOf("game/Fennwick")), !c.cleared)
        << "an empty folder goes with its lock file";
    GameFolderLock next(files, Game());
    ASSERT_TRUE(next.Acquire());
    uint32_t offset = 0;
    std::string journal;
    bool undo = false;
    EXPECT_EQ(next.ReadJournal(offset, journal, &undo), !c.cleared);
    if (!c.cleared) {
      EXPECT_EQ(offset, 4096u);
      EXPECT_EQ(journal, next.Folder() + "Uninstall mod.run");
      EXPECT_TRUE(undo);
      next.ClearJournal();
    }
  }
}

TEST_F(FolderLock, ARunThatOnlyReadsTheNoteLeavesItForTheRunThatUndoesIt) {
  {
    GameFolderLock lock(files, Game());
    ASSERT_TRUE(lock.Acquire());
    ASSERT_TRUE(lock.NoteJournal(4096, lock.Folder() + "Uninstall a.run"));
  }
  // Another mod's uninstaller looks whether the note is its own, and it
  // is not.
  {
    GameFolderLock look(files, Game());
    ASSERT_TRUE(look.Acquire());
    uint32_t offset = 0;
    std::string journal;
    ASSERT_TRUE(look.ReadJournal(offset, journal));
  }
  GameFolderLock next(files, Game());
  ASSERT_TRUE(next.Acquire());
  uint32_t offset = 0;
  std::string journal;
  EXPECT_TRUE(next.ReadJournal(offset, journal));
  EXPECT_EQ(journal, next.Folder() + "Uninstall a.run");
}

// Runs on several threads take and give back the lock over and over, as
// runs in several processes would (each open of the lock file locks apart):
// never two hold it at once, and one refused is told the lock is held.
TEST_F(FolderLock, RunsRacingForTheLockNeverHoldItTogether) {
  dir.WriteFile("game/gta_sa.exe", "game");
  constexpr int Threads = 4;
  constexpr int Rounds = 300;
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> taken{0};
  std::mutex mutex;
  std::map<uint32_t, int> refusals;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < Rounds; ++i) {
        GameFolderLock lock(files, Game());
        if (!lock.Acquire()) {
          const uint32_t code = LastSystemError();
          std::lock_guard guard(mutex);
          ++refusals[code];
          continue;
        }
        if (holders.fetch_add(1) != 0)
          ++overlaps;
        ++taken;
        std::this_thread::yield();
        holders.fetch_sub(1);
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(overlaps, 0) << "two runs held the lock at once";
  EXPECT_GT(taken, 0);
  for (const auto &[code, count] : refusals)
    EXPECT_EQ(code, SystemError::SharingViolation) << count << " refusals with " << code;
  EXPECT_FALSE(LockFileExists()) << "the last run took its lock file with it";
}

} // namespace
} // namespace kindrel
