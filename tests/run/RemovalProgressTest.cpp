/*
 * Tests RemovalProgress, a notes file that records which removal records have begun and ended so a
 * later run can tell which ones are done. Every answer is read through a new instance on the same
 * path, so only what reached the file counts. As the cases show, a record is done once its target
 * changed after Begin, whether or not End was reached. Once settled, that answer holds against
 * later changes. Archive records add a mark that bytes are being put back, and that mark survives
 * a failed or cut-short end.
 */
#include "run/RemovalProgress.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// The notes outlive the process that wrote them: every check reads them
// back through a fresh instance, as the next run would.
class RemovalProgressTest : public testing::Test {
protected:
  void SetUp() override { dir.WriteFile("handling.cfg", "OCEANIC 1\n"); }
  std::string Notes() const { return dir.PathOf("kindrel-7.progress"); }
  std::string Target() const { return dir.PathOf("handling.cfg"); }
  bool DoneNow(int64_t at) {
    RemovalProgress next(files, Notes());
    return next.Done(at, Target());
  }

  TempDir dir;
  PosixFileSystem files;
};

TEST_F(RemovalProgressTest, ARecordThatChangedItsFileIsDoneAndOneThatDidNotRunsAgain) {
  struct Case {
    const char *name;
    bool changes; // the record changes the file
    bool ends;    // End is reached; otherwise the process died
    bool done;
  };
  // For example, in "died after the change" Begin runs, the file becomes OCEANIC 0 and End never
  // runs, yet a fresh instance still reports Done.
  const Case cases[] = {
      {"ran", true, true, true},
      {"failed or found nothing to do", false, true, false},
      {"died after the change", true, false, true},
      {"died before the change", false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no notes and the file's first contents, so no case depends on the one
    // before it.
    files.DeleteFile(Notes());
    dir.WriteFile("handling.cfg", "OCEANIC 1\n");
    {
      RemovalProgress progress(files, Notes());
      EXPECT_FALSE(progress.Done(120, Target()));
      ASSERT_TRUE(progress.Begin(120, Target()));
      if (c.changes)
        dir.WriteFile("handling.cfg", "OCEANIC 0\n");
      if (c.ends) {
        ASSERT_TRUE(progress.End());
      }
    }
    EXPECT_EQ(DoneNow(120), c.done);
    // Once settled, later changes by other mods' runs decide nothing.
    dir.WriteFile("handling.cfg", "OCEANIC 2\n");
    EXPECT_EQ(DoneNow(120), c.done);
    // 121 was never begun, so no change to the target can make it done.
    EXPECT_FALSE(DoneNow(121)) << "a record never begun";
  }
}

TEST_F(RemovalProgressTest, ALineCutShortIsNoNoteAndTheNextOneStandsApart) {
  {
    RemovalProgress progress(files, Notes());
    ASSERT_TRUE(progress.Begin(120, Target()));
    dir.WriteFile("handling.cfg", "OCEANIC 0\n");
    ASSERT_TRUE(progress.End());
  }
  // A crash in the middle of the next note: its digest is cut short.
  dir.WriteFile("kindrel-7.progress", dir.ReadFile("kindrel-7.progress") + "begin 300 00ab");
  {
    RemovalProgress progress(files, Notes());
    EXPECT_TRUE(progress.Done(120, Target()));
    EXPECT_FALSE(progress.Done(300, Target())) << "the cut note counts as begun";
    ASSERT_TRUE(progress.Begin(300, Target()));
    dir.WriteFile("handling.cfg", "OCEANIC 3\n");
    ASSERT_TRUE(progress.End());
  }
  // The new note for 300 is read apart from the cut one, and the settled note for 120 is
  // unaffected.
  EXPECT_TRUE(DoneNow(300));
  EXPECT_TRUE(DoneNow(120));
}

// For example, "failed putting bytes back" calls BeginArchive, then NoteBytesBack, then End(true).
// The next instance finds the record not done and still marked as putting bytes back, so the next
// run puts them back again.
TEST_F(RemovalProgressTest, AnArchiveRecordCutShortPuttingBytesBackDoesSoAgain) {
  struct Case {
    const char *name;
    bool bytesBack; // it chose to put bytes back rather than its entry by name
    int ending;     // 0: died, 1: failed, 2: ran
    bool done, puttingBytesBack;
  };
  const Case cases[] = {
      {"died putting bytes back", true, 0, false, true},
      {"failed putting bytes back", true, 1, false, true},
      {"put bytes back", true, 2, true, false},
      {"died putting its entry back by name", false, 0, false, false},
      {"put its entry back by name", false, 2, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    files.DeleteFile(Notes());
    {
      RemovalProgress progress(files, Notes());
      ASSERT_TRUE(progress.BeginArchive(4096));
      if (c.bytesBack) {
        ASSERT_TRUE(progress.NoteBytesBack());
      }
      if (c.ending > 0) {
        // ending 1 passes true, which marks a failed end. ending 2 passes false, which marks a
        // completed one.
        ASSERT_TRUE(progress.End(c.ending == 1));
      }
    }
    RemovalProgress next(files, Notes());
    EXPECT_EQ(next.Done(4096), c.done);
    EXPECT_EQ(next.PuttingBytesBack(4096), c.puttingBytesBack);
  }
}

TEST_F(RemovalProgressTest, DropTakesTheNotesAway) {
  RemovalProgress progress(files, Notes());
  ASSERT_TRUE(progress.Begin(120, Target()));
  dir.WriteFile("handling.cfg", "OCEANIC 0\n");
  ASSERT_TRUE(progress.End());
  // Once the file is deleted, a fresh instance knows of no record, so 120 reads as not done.
  progress.Drop();
  EXPECT_FALSE(dir.Exists("kindrel-7.progress"));
  EXPECT_FALSE(DoneNow(120));
}

TEST_F(RemovalProgressTest, ANoteThatCannotBeWrittenStopsTheRecord) {
  // A folder sits where the notes file should be, so the note can't be written and Begin returns
  // false.
  dir.MakeFolder("kindrel-8.progress");
  RemovalProgress progress(files, dir.PathOf("kindrel-8.progress"));
  EXPECT_FALSE(progress.Begin(120, Target()));
}

} // namespace
} // namespace kindrel
