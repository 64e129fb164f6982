/*
 * Tests the file handles that PosixFileSystem opens: writing, seeking, cutting, copying, writing
 * and reading at offsets, and share-mode locking. Each test works inside its own TempDir and opens
 * paths built by At. Lookups ignore letter case, as an upper-case name reaches the existing
 * lower-case file. Errors are checked by first setting the last system error to 0 or to a marker
 * value, then reading it after the call. ForBothForms runs one check on real files and again on
 * files of a DryRunFileSystem over them, so both forms must behave the same way.
 */
#include "platform/posix/PosixFile.h"

#include "platform/DryRunFileSystem.h"
#include "platform/SystemError.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kindrel {
namespace {

class PosixFileTest : public ::testing::Test {
protected:
  // Appends relative straight onto the folder's path with no separator added, so the result relies
  // on Path() already ending in one.
  std::string At(const std::string &relative) const { return dir.Path() + relative; }

  // Runs check on files of the kernel's own calls (traced as kernel) and on
  // files of a dry run, which use the base forms built from seeks, reads and
  // writes (traced as portable).
  void ForBothForms(const char *kernel, const char *portable,
                    const std::function<void(FileSystem &)> &check) {
    // dry is built over real and declared after it, so it is destroyed first.
    PosixFileSystem real;
    DryRunFileSystem dry(real);
    {
      // The braces end this trace before the second run, so a failure on the dry-run files carries
      // only the portable label.
      SCOPED_TRACE(kernel);
      check(real);
    }
    SCOPED_TRACE(portable);
    check(dry);
  }

  // Declared before fs, so the temporary folder outlives the file system during teardown.
  TempDir dir;
  PosixFileSystem fs;
};

TEST_F(PosixFileTest, WriteSeekSizeAndEndOfFileWorkTogether) {
  auto file = fs.Create(At("data.bin"), ShareMode::None);
  ASSERT_TRUE(file);
  // Byte i is 'A' + i % 26, so byte 30 is 'E' and a read from the wrong place shows up.
  std::string bytes(100, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>('A' + i % 26);
  }
  EXPECT_EQ(file->Write(bytes.data(), bytes.size()), 100u);
  EXPECT_EQ(file->Position(), 100);
  EXPECT_EQ(file->Size(), 100);

  EXPECT_EQ(file->Seek(30, SeekOrigin::Begin), 30);
  char part[5];
  EXPECT_EQ(file->Read(part, sizeof part), 5u);
  EXPECT_EQ(std::string(part, 5), bytes.substr(30, 5));
  // The five-byte read moved the position from 30 to 35, and stepping back 5 returns it to 30.
  EXPECT_EQ(file->Seek(-5, SeekOrigin::Current), 30);
  // Ten bytes before the end of a 100-byte file is 90, and SetEndOfFile then cuts the file there.
  EXPECT_EQ(file->Seek(-10, SeekOrigin::End), 90);
  EXPECT_TRUE(file->SetEndOfFile());
  EXPECT_EQ(file->Size(), 90);

  // Writing past the end fills the gap with zeros.
  EXPECT_EQ(file->Seek(95, SeekOrigin::Begin), 95);
  // The file is 90 bytes long, so bytes 90 to 94 become zeros and the size becomes 96.
  EXPECT_EQ(file->Write("Z", 1), 1u);
  EXPECT_EQ(file->Size(), 96);

  SetLastSystemError(0);
  // A negative absolute offset fails with -1 and InvalidParameter, and the position stays at 96.
  EXPECT_EQ(file->Seek(-1, SeekOrigin::Begin), -1);
  EXPECT_EQ(LastSystemError(), SystemError::InvalidParameter);
  EXPECT_EQ(file->Position(), 96);
  // Closing the handle first makes the check below read what actually reached the disk.
  file.reset();

  EXPECT_EQ(dir.ReadFile("data.bin"), bytes.substr(0, 90) + std::string(5, '\0') + "Z");
}

TEST_F(PosixFileTest, CreateEmptiesAnExistingFile) {
  dir.WriteFile("old.txt", "old content");
  // The upper-case name finds the existing lower-case file and empties it rather than creating a
  // second file beside it.
  auto file = fs.Create(At("OLD.TXT"), ShareMode::ReadWrite);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 0);
  file.reset();
  EXPECT_EQ(dir.ReadFile("old.txt"), "");
  EXPECT_FALSE(dir.Exists("OLD.TXT"));
}

TEST_F(PosixFileTest, WritingOnAFullDiskStopsShortWithDiskFull) {
  // The test needs a device on which every write fails for lack of space.
  if (::access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "/dev/full is not available";
  }
  auto file = fs.OpenReadWrite("/dev/full", ShareMode::ReadWrite);
  ASSERT_TRUE(file);
  const std::string bytes(4096, 'x');
  SetLastSystemError(0);
  EXPECT_LT(file->Write(bytes.data(), bytes.size()), bytes.size());
  EXPECT_EQ(LastSystemError(), SystemError::DiskFull);
  // Two 4096-byte pieces, so the gathering write is also asked for more than the device will take.
  const std::string_view pieces[] = {bytes, bytes};
  SetLastSystemError(0);
  EXPECT_LT(file->WritePieces(pieces, 2), 2 * bytes.size());
  EXPECT_EQ(LastSystemError(), SystemError::DiskFull);
}

enum class Opener { Read, ReadWrite, Create };

std::unique_ptr<File> OpenWith(PosixFileSystem &fs, Opener opener, const std::string &path,
                               ShareMode share) {
  switch (opener) {
  case Opener::Read:
    return fs.OpenRead(path, share);
  case Opener::ReadWrite:
    return fs.OpenReadWrite(path, share);
  case Opener::Create:
    return fs.Create(path, share);
  }
  // Reached only for a value outside the three enumerators.
  return nullptr;
}

TEST_F(PosixFileTest, ShareModesConflictBetweenHandlesAsLocks) {
  using enum ShareMode;
  // Each row opens a first handle and then a second one, and conflict says whether the second must
  // fail. The rows follow a lock rule in which None takes an exclusive lock, Read takes a shared
  // lock and ReadWrite takes none, whatever the opener. For example, Read/Read against Read/Read
  // is two shared locks and has no conflict. Read/Read against Read/None is shared against
  // exclusive, so it conflicts.
  const struct {
    Opener firstOpener;
    ShareMode first;
    Opener secondOpener;
    ShareMode second;
    bool conflict;
  } cases[] = {
      {Opener::ReadWrite, None, Opener::ReadWrite, None, true},
      {Opener::ReadWrite, None, Opener::Read, None, true},
      {Opener::Read, None, Opener::Read, None, true},
      {Opener::ReadWrite, None, Opener::Read, Read, true},
      {Opener::Read, Read, Opener::ReadWrite, None, true},
      {Opener::Read, Read, Opener::Read, None, true},
      {Opener::Read, Read, Opener::Read, Read, false},
      {Opener::ReadWrite, Read, Opener::Read, Read, false},
      {Opener::Read, ReadWrite, Opener::ReadWrite, None, false},
      {Opener::ReadWrite, None, Opener::Read, ReadWrite, false},
      {Opener::ReadWrite, None, Opener::ReadWrite, ReadWrite, false},
      {Opener::Read, ReadWrite, Opener::Read, ReadWrite, false},
      {Opener::Read, Read, Opener::Create, None, true},
      {Opener::Create, None, Opener::Read, Read, true},
  };
  // The rows have no names, so failures report the row's number instead.
  int row = 0;
  for (const auto &c : cases) {
    ++row;
    // Rewriting the file each row gives Create rows something to empty.
    dir.WriteFile("shared.bin", "keep");
    auto first = OpenWith(fs, c.firstOpener, At("shared.bin"), c.first);
    ASSERT_TRUE(first) << "row " << row;
    SetLastSystemError(0);
    // The second open uses a different letter case, so the lock must be found through a
    // case-insensitive match.
    auto second = OpenWith(fs, c.secondOpener, At("SHARED.bin"), c.second);
    if (c.conflict) {
      EXPECT_FALSE(second) << "row " << row;
      EXPECT_EQ(LastSystemError(), SystemError::SharingViolation) << "row " << row;
      // Closing the first handle releases its lock.
      first.reset();
      // With the first handle closed, the same open must now succeed.
      EXPECT_TRUE(OpenWith(fs, c.secondOpener, At("shared.bin"), c.second)) << "row " << row;
    } else {
      EXPECT_TRUE(second) << "row " << row;
      // A successful open leaves the cleared error at 0.
      EXPECT_EQ(LastSystemError(), 0u) << "row " << row;
    }
  }
}

TEST_F(PosixFileTest, CreateOnALockedFileFailsWithoutTruncatingIt) {
  dir.WriteFile("archive.img", "precious bytes");
  auto holder = fs.OpenReadWrite(At("archive.img"), ShareMode::None);
  ASSERT_TRUE(holder);
  // Create with share None or with share Read is refused while the holder keeps its exclusive
  // lock.
  for (ShareMode share : {ShareMode::None, ShareMode::Read}) {
    SetLastSystemError(0);
    EXPECT_FALSE(fs.Create(At("ARCHIVE.IMG"), share));
    EXPECT_EQ(LastSystemError(), SystemError::SharingViolation);
  }
  // The contents are intact, so Create checks the lock before it cuts the file.
  EXPECT_EQ(dir.ReadFile("archive.img"), "precious bytes");
  EXPECT_EQ(holder->Size(), 14);

  holder.reset();
  // After the holder closes, Create empties the file as usual.
  auto created = fs.Create(At("archive.img"), ShareMode::None);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Size(), 0);
}

// The copy goes from each file's position and moves both, inside the kernel
// between two real files and through memory from any other file; a source
// that ends early says so (38).
TEST_F(PosixFileTest, CopyFromMovesBytesBetweenPositions) {
  // Each byte mixes i * 7 with i / 4096, so whole blocks landing out of place give different
  // bytes. The size is not a whole number of mebibytes.
  std::string bytes(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7 + i / 4096);
  dir.WriteFile("source.bin", bytes);
  // Only the source comes from the given file system, and the target is always real. The first run
  // copies between two real files, and the second copies from a dry-run source.
  ForBothForms("kernel copy", "buffered copy", [&](FileSystem &sourceFiles) {
    auto source = sourceFiles.OpenRead(At("source.bin"), ShareMode::Read);
    auto target = fs.Create(At("target.bin"), ShareMode::None);
    ASSERT_TRUE(source && target);
    ASSERT_EQ(source->Seek(5, SeekOrigin::Begin), 5);
    ASSERT_EQ(target->Write("head", 4), 4u);
    // The marker shows whether a complete copy touches the last error.
    SetLastSystemError(777);
    // The source starts at 5 and the target at 4 after "head". Copying size - 105 bytes leaves the
    // source at size - 100 and the target at size - 101.
    EXPECT_EQ(target->CopyFrom(*source, bytes.size() - 105), bytes.size() - 105);
    EXPECT_EQ(LastSystemError(), 777u) << "a whole copy leaves the error alone";
    EXPECT_EQ(source->Position(), int64_t(bytes.size()) - 100);
    EXPECT_EQ(target->Position(), int64_t(bytes.size()) - 101);
    // Asked for more than is left.
    EXPECT_EQ(target->CopyFrom(*source, 1000), 100u);
    EXPECT_EQ(LastSystemError(), SystemError::HandleEof);
    target.reset();
    // The target is 4 + (size - 5) bytes long: "head" followed by everything after the source's
    // first five bytes.
    EXPECT_EQ(dir.ReadFile("target.bin"), "head" + bytes.substr(5));
  });
}

// The position a file reports is where its next write lands, after every
// kind of call: a handle that kept a position of its own apart from its
// descriptor's would write its bytes in the wrong place.
TEST_F(PosixFileTest, PositionIsWhereTheNextWriteLands) {
  using Step = std::function<void(File &, File &)>;
  // Each case runs its steps on file (45 bytes) and other (30 bytes), then gives the position that
  // file must report.
  struct Case {
    std::string name;
    std::vector<Step> steps;
    int64_t position;
  };
  // All read steps share this buffer. Each read lambda keeps its own n by value and takes buffer
  // by reference.
  char buffer[64];
  const auto read = [&](size_t n) { return [&, n](File &f, File &) { f.Read(buffer, n); }; };
  const auto write = [](size_t n) {
    return [n](File &f, File &) { f.Write(std::string(n, 'w').data(), n); };
  };
  const auto seek = [](int64_t offset, SeekOrigin origin) {
    return [offset, origin](File &f, File &) { f.Seek(offset, origin); };
  };
  // Expected positions, worked out. Seeking to 40 and reading 60 gets 5 bytes and stops at 45.
  // Seeking 50 past the end of 45 gives 95. Reading 2 and then copying 9 in either direction gives
  // 11. A failed seek or a WriteAt, even one past the end, leaves the position where the read put
  // it.
  const Case cases[] = {
      {"fresh", {}, 0},
      {"read", {read(10)}, 10},
      {"short read at the end", {seek(-5, SeekOrigin::End), read(60)}, 45},
      {"read at the end", {seek(0, SeekOrigin::End), read(10)}, 45},
      {"write after read", {read(3), write(4)}, 7},
      {"seek from the start", {seek(20, SeekOrigin::Begin)}, 20},
      {"seek to where it stands", {read(8), seek(8, SeekOrigin::Begin)}, 8},
      {"seek back from here", {read(8), seek(-3, SeekOrigin::Current)}, 5},
      {"failed seek", {read(6), seek(-100, SeekOrigin::Begin)}, 6},
      {"failed seek, then a seek to where it was",
       {read(6), seek(-100, SeekOrigin::Current), seek(6, SeekOrigin::Begin)},
       6},
      {"seek past the end", {seek(50, SeekOrigin::End)}, 95},
      {"cut at the position", {read(12), [](File &f, File &) { f.SetEndOfFile(); }}, 12},
      {"copy into it", {read(2), [](File &f, File &o) { f.CopyFrom(o, 9); }}, 11},
      {"copy out of it", {read(2), [](File &f, File &o) { o.CopyFrom(f, 9); }}, 11},
      {"write elsewhere", {read(5), [](File &f, File &) { f.WriteAt(30, "abc", 3); }}, 5},
      {"write past the end elsewhere",
       {read(5), [](File &f, File &) { f.WriteAt(60, "abc", 3); }},
       5},
      {"query, then seek",
       {read(4), [](File &f, File &) { f.Position(); }, seek(9, SeekOrigin::Begin)},
       9},
  };
  const std::string original(45, '.');
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are rewritten for every case, so earlier writes and cuts do not carry over.
    dir.WriteFile("file.bin", original);
    dir.WriteFile("other.bin", std::string(30, 'o'));
    auto file = fs.OpenReadWrite(At("file.bin"), ShareMode::ReadWrite);
    auto other = fs.OpenReadWrite(At("other.bin"), ShareMode::ReadWrite);
    ASSERT_TRUE(file && other);
    // Both handles know their positions from the start.
    ASSERT_EQ(file->Position(), 0);
    ASSERT_EQ(other->Position(), 0);
    for (const Step &step : c.steps)
      step(*file, *other);
    EXPECT_EQ(file->Position(), c.position);
    // A one-byte marker is written at the reported position, and the reported position must then
    // move one byte past it.
    ASSERT_EQ(file->Write("#", 1), 1u);
    EXPECT_EQ(file->Position(), c.position + 1);
    file.reset();
    const std::string bytes = dir.ReadFile("file.bin");
    // The marker must sit at exactly that offset and appear only once. In "seek past the end" the
    // file grows to 96 bytes with '#' at 95.
    ASSERT_GT(bytes.size(), size_t(c.position));
    EXPECT_EQ(bytes[size_t(c.position)], '#');
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '#'), 1);
  }
}

// A write at an offset puts its bytes there and leaves the position alone,
// in the kernel's one call and in the seeking form other files use.
TEST_F(PosixFileTest, WriteAtWritesThereAndLeavesThePosition) {
  ForBothForms("pwrite", "seek and write", [&](FileSystem &files) {
    dir.WriteFile("file.bin", "0123456789");
    auto file = files.OpenReadWrite(At("file.bin"), ShareMode::ReadWrite);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(4, SeekOrigin::Begin), 4);
    // This overwrites bytes 1 and 2 while the position stays at 4.
    EXPECT_EQ(file->WriteAt(1, "ab", 2), 2u);
    EXPECT_EQ(file->Position(), 4);
    // Writing at 12 in a 10-byte file leaves bytes 10 and 11 as zeros.
    EXPECT_EQ(file->WriteAt(12, "z", 1), 1u);
    EXPECT_EQ(file->Position(), 4);
    // This lands at the untouched position 4 and moves it to 5.
    EXPECT_EQ(file->Write("W", 1), 1u);
    SetLastSystemError(0);
    // A negative offset writes nothing and sets an error, and the position stays at 5.
    EXPECT_EQ(file->WriteAt(-1, "x", 1), 0u);
    EXPECT_NE(LastSystemError(), 0u);
    EXPECT_EQ(file->Position(), 5);
    char bytes[13] = {};
    ASSERT_EQ(file->Seek(0, SeekOrigin::Begin), 0);
    ASSERT_EQ(file->Read(bytes, sizeof bytes), sizeof bytes);
    EXPECT_EQ(std::string(bytes, sizeof bytes), std::string("0ab3W56789\0\0z", 13));
  });
}

// Pieces land one after the other from the position, which moves past
// them, in both forms: more pieces than one gathering call takes, and empty
// ones among them.
TEST_F(PosixFileTest, WritePiecesWritesThemInOrderFromThePosition) {
  std::vector<std::string> texts;
  std::string whole = "abc";
  for (size_t i = 0; i < 1300; ++i) {
    // Piece i is i % 7 copies of one letter, so every seventh piece is empty. There are 1300
    // pieces in all.
    texts.push_back(std::string(i % 7, char('a' + i % 26)));
    whole += texts.back();
  }
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  ForBothForms("writev", "piece by piece", [&](FileSystem &files) {
    // Positioning at 3 keeps "abc" and overwrites "def", which is why whole starts with "abc".
    dir.WriteFile("file.bin", "abcdef");
    auto file = files.OpenReadWrite(At("file.bin"), ShareMode::ReadWrite);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(3, SeekOrigin::Begin), 3);
    // The returned count is the total of the pieces' bytes, without the three kept bytes.
    EXPECT_EQ(file->WritePieces(pieces.data(), pieces.size()), whole.size() - 3);
    EXPECT_EQ(file->Position(), int64_t(whole.size()));
    // A count of zero writes nothing and returns 0.
    EXPECT_EQ(file->WritePieces(pieces.data(), 0), 0u);
    // The buffer is one byte larger than needed, so the read must stop short at the end of the
    // file.
    std::string bytes(whole.size() + 1, '\0');
    ASSERT_EQ(file->Seek(0, SeekOrigin::Begin), 0);
    ASSERT_EQ(file->Read(bytes.data(), bytes.size()), whole.size());
    bytes.resize(whole.size());
    EXPECT_EQ(bytes, whole);
  });
}

// A read at an offset gives the bytes there, short at the end of the file,
// and leaves the position alone, in both forms.
TEST_F(PosixFileTest, ReadAtReadsThereAndLeavesThePosition) {
  ForBothForms("pread", "seek and read", [&](FileSystem &files) {
    dir.WriteFile("file.bin", "0123456789");
    // A read-only handle is enough here, because ReadAt never writes.
    auto file = files.OpenRead(At("file.bin"), ShareMode::ReadWrite);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Seek(4, SeekOrigin::Begin), 4);
    char bytes[8] = {};
    EXPECT_EQ(file->ReadAt(1, bytes, 3), 3u);
    EXPECT_EQ(std::string(bytes, 3), "123");
    EXPECT_EQ(file->Position(), 4);
    // Only bytes 7 to 9 exist, so 3 of the 8 bytes asked for come back.
    EXPECT_EQ(file->ReadAt(7, bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes, 3), "789");
    // An offset past the end reads nothing.
    EXPECT_EQ(file->ReadAt(12, bytes, 1), 0u);
    SetLastSystemError(0);
    EXPECT_EQ(file->ReadAt(-1, bytes, 1), 0u);
    EXPECT_NE(LastSystemError(), 0u);
    // The ReadAt calls did not move the position, so reading resumes at offset 4.
    EXPECT_EQ(file->Read(bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes, 2), "45");
  });
}

} // namespace
} // namespace kindrel
