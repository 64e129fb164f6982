/*
 * Tests DryRunFileSystem, which is built over a PosixFileSystem and keeps writes, creations,
 * deletions and replacements in its own view while the disk keeps every byte. The DryRun fixture
 * gives each test a temporary folder, the real file system and the dry one over it, with helpers
 * that write at an offset and read a file back through the dry view. The tests check that the view
 * and the Changes and FoldersMade records follow the calls, that failures set the same system
 * errors as the real calls would, that a replace moves an edit into place, and that pages past a
 * memory limit read back the same.
 */
#include "platform/DryRunFileSystem.h"

#include "platform/SystemError.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

class DryRun : public testing::Test {
protected:
  // Appends relative to dir.Path() directly, so the tests' relative paths rely on that path ending
  // in a separator.
  std::string At(const std::string &relative) const { return dir.Path() + relative; }

  static std::string ReadAll(File &file) {
    // Sizes the buffer from Size, reads from the start, then trims it to the count Read returned.
    std::string bytes(size_t(file.Size()), '\0');
    file.Seek(0, SeekOrigin::Begin);
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
  }
  std::string Read(const std::string &relative) {
    auto file = dry.OpenRead(At(relative), ShareMode::Read);
    // A failed open reads as "<error N>" with the last system error, so a missing file compares as
    // a plain string.
    return file ? ReadAll(*file) : "<error " + std::to_string(LastSystemError()) + ">";
  }
  void Write(File &file, uint64_t at, const std::string &bytes) {
    ASSERT_EQ(file.Seek(int64_t(at), SeekOrigin::Begin), int64_t(at));
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
  }

  TempDir dir;
  PosixFileSystem real;
  // dry is built from real, which is declared earlier and so is constructed first.
  DryRunFileSystem dry{real};
};

// Writes land in the run's view only: the disk keeps every byte, and every
// handle sees the one view.
TEST_F(DryRun, ChangesAreSeenByTheRunAndNotOnTheDisk) {
  // A file over two pages, so writes and cuts cross a page border.
  const std::string big(DryRunNode::PageSize + 100, 'b');
  dir.WriteFile("data/big.bin", big);
  dir.WriteFile("data/gone.txt", "gone");
  dir.WriteFile("data/same.txt", "same");
  const auto disk = dir.Snapshot("");

  // Opened through a path with different letter case and backslashes; the Changes key below keeps
  // the spelling used here.
  auto file = dry.OpenReadWrite(At("DATA\\BIG.bin"), ShareMode::None);
  ASSERT_TRUE(file);
  // Four bytes at PageSize-2 put two at the end of the first page and two at the start of the
  // second.
  Write(*file, DryRunNode::PageSize - 2, "XYZW");
  std::string expected = big;
  expected.replace(DryRunNode::PageSize - 2, 4, "XYZW");
  EXPECT_EQ(Read("data\\big.bin"), expected);
  // Cut into the first page, then grown again: the cut bytes read as zeros.
  ASSERT_EQ(file->Seek(10, SeekOrigin::Begin), 10);
  ASSERT_TRUE(file->SetEndOfFile());
  Write(*file, 20, "end");
  // Cut to 10 bytes, then "end" written at offset 20: bytes 10 to 19 read as zeros and the size
  // becomes 23, the size that Changes reports below.
  EXPECT_EQ(Read("data\\big.bin"), big.substr(0, 10) + std::string(10, '\0') + "end");

  auto created = dry.Create(At("data\\new.txt"), ShareMode::None);
  ASSERT_TRUE(created);
  Write(*created, 0, "new");
  EXPECT_TRUE(dry.DeleteFile(At("data\\gone.txt")));
  EXPECT_FALSE(dry.FileExists(At("data\\gone.txt")));
  EXPECT_EQ(Read("data\\gone.txt"), "<error 2>");
  auto same = dry.OpenReadWrite(At("data\\same.txt"), ShareMode::None);
  // Rewriting same.txt with its own bytes must leave no entry in Changes.
  Write(*same, 0, "same");
  EXPECT_TRUE(dry.ForceDirectories(At("models\\deep")));
  EXPECT_TRUE(dry.DirectoryExists(At("models\\deep")));

  // Nothing reached the disk, and the new folders exist only in the view.
  EXPECT_EQ(dir.Snapshot(""), disk);
  EXPECT_FALSE(dir.Exists("models"));

  std::map<std::string, std::string> changes;
  // Each row holds existed-before and exists-after as 0 or 1 digits, then the size change; the
  // deleted gone.txt gives "10 4->0".
  for (const auto &change : dry.Changes())
    changes[change.path.substr(dir.Path().size())] =
        std::string(change.existedBefore ? "1" : "0") + (change.existsAfter ? "1" : "0") + " " +
        std::to_string(change.sizeBefore) + "->" + std::to_string(change.sizeAfter);
  EXPECT_EQ(changes, (std::map<std::string, std::string>{
                         {"DATA\\BIG.bin", "11 " + std::to_string(big.size()) + "->23"},
                         {"data\\new.txt", "01 0->3"},
                         {"data\\gone.txt", "10 4->0"},
                     }))
      << "same.txt was written back unchanged";
  // ForceDirectories of models\deep records both folders it made, parent first.
  EXPECT_EQ(dry.FoldersMade(), (std::vector<std::string>{At("models"), At("models\\deep")}));
}

// Each call fails in the dry view with the error code listed for it; the read-only file keeps its
// bytes and no change is recorded.
TEST_F(DryRun, FailuresAreTheRealOnes) {
  dir.WriteFile("data/locked.dat", "keep");
  ASSERT_TRUE(real.SetAttributes(At("data\\locked.dat"), FileAttributes::ReadOnly));
  struct Case {
    const char *what;
    std::function<bool()> call;
    uint32_t code;
  };
  const Case cases[] = {
      {"create in a missing folder",
       [&] { return dry.Create(At("nowhere\\a.txt"), ShareMode::None) != nullptr; },
       SystemError::PathNotFound},
      {"open a missing file",
       [&] { return dry.OpenRead(At("data\\missing"), ShareMode::Read) != nullptr; },
       SystemError::FileNotFound},
      {"delete a missing file", [&] { return dry.DeleteFile(At("data\\missing")); },
       SystemError::FileNotFound},
      {"replace with a missing file",
       [&] { return dry.ReplaceFile(At("data\\locked.dat"), At("data\\missing")); },
       SystemError::FileNotFound},
      {"remove a real folder", [&] { return dry.RemoveDirectory(At("data")); },
       SystemError::DirNotEmpty},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the error first shows that each call set its own code.
    SetLastSystemError(0);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(LastSystemError(), c.code);
  }
  EXPECT_EQ(dir.ReadFile("data/locked.dat"), "keep");
  EXPECT_TRUE(dry.Changes().empty());
}

// What a text edit does: the edit written beside the file takes its place.
TEST_F(DryRun, ReplaceFileMovesTheEditInPlace) {
  dir.WriteFile("data/handling.cfg", "old");
  // The edit is written beside the file under another name, its handle is closed, and then it
  // replaces the original.
  auto edit = dry.Create(At("data\\handling.cfg.kindrel-edit"), ShareMode::None);
  Write(*edit, 0, "new!");
  edit.reset();
  ASSERT_TRUE(dry.ReplaceFile(At("data\\handling.cfg"), At("data\\handling.cfg.kindrel-edit")));
  EXPECT_EQ(Read("data\\handling.cfg"), "new!");
  EXPECT_FALSE(dry.FileExists(At("data\\handling.cfg.kindrel-edit")));
  EXPECT_TRUE(dry.Untouched(At("data\\handling.cfg"), 0, 0));
  EXPECT_FALSE(dry.Untouched(At("data\\handling.cfg"), 0, 4));
  const auto changes = dry.Changes();
  // Only handling.cfg counts as a change; the edit file was created and moved away, so it leaves
  // no entry.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].sizeAfter, 4u);
  EXPECT_EQ(dir.ReadFile("data/handling.cfg"), "old");
}

} // namespace
} // namespace kindrel

namespace kindrel {
namespace {

// Past its memory the run's pages go to a scratch file: what the run reads
// back is the same, and the memory it holds stays where it was set.
TEST(DryRunPagesKept, PastTheirMemoryThePagesReadBackTheSame) {
  constexpr size_t Page = DryRunNode::PageSize;
  TempDir dir;
  PosixFileSystem real;
  std::string original(3 * Page + 7, 'o');
  dir.WriteFile("data/old.bin", original);
  const auto disk = dir.Snapshot("");
  // The second argument caps the view at two pages in memory, so writing more than ten pages of a
  // new file must move the rest to the scratch file.
  DryRunFileSystem dry(real, 2);

  std::string written;
  for (size_t i = 0; i < 10 * Page + 123; ++i)
    written += char('a' + i * 7 % 26);
  auto created = dry.Create(dir.Path() + "data\\new.bin", ShareMode::None);
  ASSERT_TRUE(created);
  ASSERT_EQ(created->Write(written.data(), written.size()), written.size());
  // Across a page border of a spilled page, and into a page of the real file.
  ASSERT_EQ(created->Seek(int64_t(5 * Page - 3), SeekOrigin::Begin), int64_t(5 * Page - 3));
  ASSERT_EQ(created->Write("BORDER", 6), 6u);
  written.replace(5 * Page - 3, 6, "BORDER");
  auto old = dry.OpenReadWrite(dir.Path() + "data\\old.bin", ShareMode::None);
  ASSERT_TRUE(old);
  // Writes three bytes inside the third page of the real file, which is three pages and seven
  // bytes long.
  ASSERT_EQ(old->Seek(int64_t(2 * Page + 1), SeekOrigin::Begin), int64_t(2 * Page + 1));
  ASSERT_EQ(old->Write("MID", 3), 3u);
  original.replace(2 * Page + 1, 3, "MID");
  // Even with two files written, the view holds at most two pages in memory.
  EXPECT_LE(dry.PagesInMemory(), 2u);

  const auto readAll = [&](const std::string &relative) {
    auto file = dry.OpenRead(dir.Path() + relative, ShareMode::Read);
    std::string bytes(file ? size_t(file->Size()) : 0, '\0');
    if (file)
      bytes.resize(file->Read(bytes.data(), bytes.size()));
    return bytes;
  };
  EXPECT_EQ(readAll("data\\new.bin"), written);
  EXPECT_EQ(readAll("data\\old.bin"), original);

  // Cut and grown again, the cut bytes read as zeros; the pages cut off are
  // given back and taken again.
  ASSERT_EQ(created->Seek(int64_t(Page + 10), SeekOrigin::Begin), int64_t(Page + 10));
  ASSERT_TRUE(created->SetEndOfFile());
  ASSERT_EQ(created->Seek(int64_t(4 * Page), SeekOrigin::Begin), int64_t(4 * Page));
  ASSERT_EQ(created->Write("tail", 4), 4u);
  EXPECT_EQ(readAll("data\\new.bin"),
            written.substr(0, Page + 10) + std::string(3 * Page - 10, '\0') + "tail");
  // Put in another's place, the bytes move with the name.
  ASSERT_TRUE(dry.ReplaceFile(dir.Path() + "data\\old.bin", dir.Path() + "data\\new.bin"));
  EXPECT_EQ(readAll("data\\old.bin"),
            written.substr(0, Page + 10) + std::string(3 * Page - 10, '\0') + "tail");
  EXPECT_LE(dry.PagesInMemory(), 2u);
  EXPECT_EQ(dir.Snapshot(""), disk) << "the disk keeps every byte";
}

} // namespace
} // namespace kindrel
