/*
 * Tests FaultFileSystem, a wrapper over the real POSIX file system that counts open, create, read,
 * write and delete calls. It can be armed to fail the k-th later call of one kind with a chosen
 * error code, or to cut one write short. RunScenario drives three calls of each kind through any
 * FileSystem and records each call's outcome and error, so a test can match the single armed
 * failure against the rest. Prepare must run first so that every file the scenario opens or
 * deletes exists.
 */
#include "tests/support/FaultFileSystem.h"

#include "platform/SystemError.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// One recorded call: its kind, whether it succeeded, and the error read right after it.
struct Call {
  FaultOp op;
  bool ok;
  uint32_t code; // the last error after a failing call
};

// Three calls of each counted kind, each against files made beforehand, so
// one failure does not make later calls of another kind fail.
std::vector<Call> RunScenario(FileSystem &fs, const TempDir &dir) {
  std::vector<Call> calls;
  auto record = [&](FaultOp op, bool ok) {
    // The error is read straight after the call, before any later call can overwrite it.
    calls.push_back({op, ok, ok ? 0u : LastSystemError()});
  };
  record(FaultOp::Open, !!fs.OpenRead(dir.Path() + "in1.txt", ShareMode::Read));
  record(FaultOp::Open, !!fs.OpenReadWrite(dir.Path() + "in2.txt", ShareMode::None));
  record(FaultOp::Open, !!fs.OpenRead(dir.Path() + "in3.txt", ShareMode::ReadWrite));
  for (const char *name : {"new1.txt", "new2.txt", "new3.txt"}) {
    record(FaultOp::Create, !!fs.Create(dir.Path() + name, ShareMode::None));
  }
  // This open is counted as an Open too, which is why the counting test expects four. Arming k of
  // at most three never reaches it, so the reads always get their file.
  if (auto reader = fs.OpenRead(dir.Path() + "in1.txt", ShareMode::Read)) {
    char byte;
    for (int i = 0; i < 3; ++i) {
      record(FaultOp::Read, reader->Read(&byte, 1) == 1);
    }
  }
  // This is the fourth Create. The three earlier ones use other names, so a failed one never
  // blocks this writer.
  if (auto writer = fs.Create(dir.Path() + "out.txt", ShareMode::None)) {
    for (int i = 0; i < 3; ++i) {
      record(FaultOp::Write, writer->Write("abcd", 4) == 4);
    }
  }
  for (const char *name : {"del1.txt", "del2.txt", "del3.txt"}) {
    record(FaultOp::Delete, fs.DeleteFile(dir.Path() + name));
  }
  return calls;
}

void Prepare(const TempDir &dir) {
  for (const char *name : {"in1.txt", "in2.txt", "in3.txt", "del1.txt", "del2.txt", "del3.txt"}) {
    dir.WriteFile(name, "xyz");
  }
}

TEST(FaultFileSystemTest, CountsEveryKindOfOperation) {
  TempDir dir;
  Prepare(dir);
  PosixFileSystem real;
  FaultFileSystem fs(real);
  const std::vector<Call> calls = RunScenario(fs, dir);
  for (const Call &call : calls) {
    EXPECT_TRUE(call.ok);
  }
  EXPECT_EQ(fs.Count(FaultOp::Open), 4); // three, and the one the reads use
  EXPECT_EQ(fs.Count(FaultOp::Create), 4);
  EXPECT_EQ(fs.Count(FaultOp::Read), 3);
  EXPECT_EQ(fs.Count(FaultOp::Write), 3);
  EXPECT_EQ(fs.Count(FaultOp::Delete), 3);
  // Three four-byte writes, appended in order through one handle.
  EXPECT_EQ(dir.ReadFile("out.txt"), "abcdabcdabcd");
  EXPECT_EQ(fs.Fired(), 0);
}

TEST(FaultFileSystemTest, TheArmedCallFailsAloneAndDoesNotReachTheFiles) {
  // Each k arms a different code, so a mismatch shows which arming fired.
  const uint32_t codes[] = {32, 112, 5};
  for (FaultOp op :
       {FaultOp::Open, FaultOp::Create, FaultOp::Read, FaultOp::Write, FaultOp::Delete}) {
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + ", call " + std::to_string(k));
      TempDir dir;
      Prepare(dir);
      PosixFileSystem real;
      FaultFileSystem fs(real);
      const uint32_t code = codes[k - 1];
      fs.FailAt(op, k, code);
      const std::vector<Call> calls = RunScenario(fs, dir);

      int seen = 0;
      for (const Call &call : calls) {
        // Calls of the armed kind are numbered in order and only the k-th must fail. The
        // short-circuit keeps calls of other kinds out of the count.
        const bool armed = call.op == op && ++seen == k;
        EXPECT_EQ(call.ok, !armed);
        if (armed) {
          EXPECT_EQ(call.code, code);
        }
      }
      EXPECT_EQ(seen, 3);
      EXPECT_EQ(fs.Fired(), 1);
      const std::string nth = std::to_string(k);
      // A failed call must not reach the disk: the armed create leaves no file, the armed delete
      // leaves the contents, and the armed write drops its four bytes.
      if (op == FaultOp::Create) {
        EXPECT_FALSE(dir.Exists("new" + nth + ".txt"));
      }
      if (op == FaultOp::Delete) {
        EXPECT_EQ(dir.ReadFile("del" + nth + ".txt"), "xyz");
      }
      if (op == FaultOp::Write) {
        EXPECT_EQ(dir.ReadFile("out.txt"), "abcdabcd");
      }
    }
  }
}

TEST(FaultFileSystemTest, AShortWriteWritesPartAndReportsAFullDisk) {
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    TempDir dir;
    PosixFileSystem real;
    FaultFileSystem fs(real);
    // Only the k-th write is cut. For example, k = 2 writes abcd, ab, abcd, which is ten bytes on
    // disk.
    fs.ShortWriteAt(k);
    auto file = fs.Create(dir.Path() + "out.bin", ShareMode::None);
    ASSERT_TRUE(file);
    std::string expected;
    for (int i = 1; i <= 3; ++i) {
      // The error is cleared before each write so that a stale value cannot satisfy the zero
      // check.
      SetLastSystemError(0);
      const size_t written = file->Write("abcd", 4);
      if (i == k) {
        EXPECT_EQ(written, 2u);
        EXPECT_EQ(LastSystemError(), SystemError::DiskFull);
        expected += "ab";
      } else {
        EXPECT_EQ(written, 4u);
        EXPECT_EQ(LastSystemError(), 0u);
        expected += "abcd";
      }
    }
    file.reset();
    EXPECT_EQ(dir.ReadFile("out.bin"), expected);
    EXPECT_EQ(fs.Fired(), 1);
  }
}

TEST(FaultFileSystemTest, ArmingCountsFromTheMomentOfArming) {
  TempDir dir;
  PosixFileSystem real;
  FaultFileSystem fs(real);
  EXPECT_TRUE(fs.Create(dir.Path() + "a.txt", ShareMode::None));
  EXPECT_TRUE(fs.Create(dir.Path() + "b.txt", ShareMode::None));
  // Counting restarts at arming: c is the first create after it, and d is the second and fails,
  // though d is the fourth create overall.
  fs.FailAt(FaultOp::Create, 2, SystemError::AccessDenied);
  EXPECT_TRUE(fs.Create(dir.Path() + "c.txt", ShareMode::None));
  SetLastSystemError(0);
  EXPECT_FALSE(fs.Create(dir.Path() + "d.txt", ShareMode::None));
  EXPECT_EQ(LastSystemError(), SystemError::AccessDenied);
  EXPECT_TRUE(fs.Create(dir.Path() + "e.txt", ShareMode::None)); // fires once only
  // The count covers every create: the two before arming, the failed one and the one after it.
  EXPECT_EQ(fs.Count(FaultOp::Create), 5);

  fs.FailAt(FaultOp::Delete, 1, SystemError::SharingViolation);
  // Disarm drops the pending delete fault, so the delete succeeds. ResetCounts clears the counts
  // but not Fired.
  fs.Disarm();
  EXPECT_TRUE(fs.DeleteFile(dir.Path() + "a.txt"));
  fs.ResetCounts();
  EXPECT_EQ(fs.Count(FaultOp::Delete), 0);
  EXPECT_EQ(fs.Fired(), 1);
}

} // namespace
} // namespace kindrel
