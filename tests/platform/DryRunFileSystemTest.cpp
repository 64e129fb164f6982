#include "platform/DryRunFileSystem.h"

#include "platform/SystemError.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

class DryRun : public testing::Test {
protected:
  std::string At(const std::string &relative) const { return dir.Path() + relative; }

  static std::string ReadAll(File &file) {
    std::string bytes(size_t(file.Size()), '\0');
    file.Seek(0, SeekOrigin::Begin);
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
  }
  std::string Read(const std::string &relative) {
    auto file = dry.OpenRead(At(relative), ShareMode::Read);
    return file ? ReadAll(*file) : "<error " + std::to_string(LastSystemError()) + ">";
  }
  void Write(File &file, uint64_t at, const std::string &bytes) {
    ASSERT_EQ(file.Seek(int64_t(at), SeekOrigin::Begin), int64_t(at));
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
  }

  TempDir dir;
  PosixFileSystem real;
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

  auto file = dry.OpenReadWrite(At("DATA\\BIG.bin"), ShareMode::None);
  ASSERT_TRUE(file);
  Write(*file, DryRunNode::PageSize - 2, "XYZW");
  std::string expected = big;
  expected.replace(DryRunNode::PageSize - 2, 4, "XYZW");
  EXPECT_EQ(Read("data\\big.bin"), expected);
  // Cut into the first page, then grown again: the cut bytes read as zeros.
  ASSERT_EQ(file->Seek(10, SeekOrigin::Begin), 10);
  ASSERT_TRUE(file->SetEndOfFile());
  Write(*file, 20, "end");
  EXPECT_EQ(Read("data\\big.bin"), big.substr(0, 10) + std::string(10, '\0') + "end");

  auto created = dry.Create(At("data\\new.txt"), ShareMode::None);
  ASSERT_TRUE(created);
  Write(*created, 0, "new");
  EXPECT_TRUE(dry.DeleteFile(At("data\\gone.txt")));
  EXPECT_FALSE(dry.FileExists(At("data\\gone.txt")));
  EXPECT_EQ(Read("data\\gone.txt"), "<error 2>");
  auto same = dry.OpenReadWrite(At("data\\same.txt"), ShareMode::None);
  Write(*same, 0, "same");
  EXPECT_TRUE(dry.ForceDirectories(At("models\\deep")));
  EXPECT_TRUE(dry.DirectoryExists(At("models\\deep")));

  EXPECT_EQ(dir.Snapshot(""), disk);
  EXPECT_FALSE(dir.Exists("models"));

  std::map<std::string, std::string> changes;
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
  EXPECT_EQ(dry.FoldersMade(), (std::vector<std::string>{At("models"), At("models\\deep")}));
}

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
  auto edit = dry.Create(At("data\\handling.cfg.kindrel-edit"), ShareMode::None);
  Write(*edit, 0, "new!");
  edit.reset();
  ASSERT_TRUE(dry.ReplaceFile(At("data\\handling.cfg"), At("data\\handling.cfg.kindrel-edit")));
  EXPECT_EQ(Read("data\\handling.cfg"), "new!");
  EXPECT_FALSE(dry.FileExists(At("data\\handling.cfg.kindrel-edit")));
  EXPECT_TRUE(dry.Untouched(At("data\\handling.cfg"), 0, 0));
  EXPECT_FALSE(dry.Untouched(At("data\\handling.cfg"), 0, 4));
  const auto changes = dry.Changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].sizeAfter, 4u);
  EXPECT_EQ(dir.ReadFile("data/handling.cfg"), "old");
}

} // namespace
} // namespace kindrel
