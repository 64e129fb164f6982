/*
 * Tests PosixFileSystem, which takes backslash paths and maps each existing component to the entry
 * on disk whatever its case. It prefers an exact match and otherwise takes the smallest name. The
 * cases cover the mapping through NativePath and through open, create, delete and folder making.
 * They also cover the error codes failures leave as the last error, and files replaced or written
 * anew keeping the old mode and owner. Further cases cover refusing to write a file with another
 * name in place, and how read-only attributes map to write bits. The fixture gives each test a
 * fresh temporary folder and one adapter.
 */
#include "platform/posix/PosixFileSystem.h"

#include "Unprivileged.h"
#include "platform/SystemError.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kindrel {
namespace {

class PosixFileSystemTest : public ::testing::Test {
protected:
  // A path composed as the program composes it: folder plus backslash path.
  std::string At(const std::string &relative) const { return dir.Path() + relative; }

  // Reads through the adapter itself, so the case mapping is exercised as well. A failed open
  // returns a marker carrying the error code, so a failing comparison shows why.
  std::string ReadAll(const std::string &path) {
    auto file = fs.OpenRead(path, ShareMode::ReadWrite);
    if (!file) {
      return "<cannot open, error " + std::to_string(LastSystemError()) + ">";
    }
    // Sizes the buffer from the reported size, then trims it to what Read returned.
    std::string bytes(static_cast<size_t>(file->Size()), '\0');
    bytes.resize(file->Read(bytes.data(), bytes.size()));
    return bytes;
  }

  // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  mode_t ModeOf(const std::string &relative) const {
    struct stat st {};
    EXPECT_EQ(::stat(dir.PathOf(relative).c_str(), &st), 0) << relative;
    return st.st_mode & 07777;
  }

  TempDir dir;
  PosixFileSystem fs;
};

TEST_F(PosixFileSystemTest, BackslashPathsReachNestedFiles) {
  dir.WriteFile("models/sub/old.dat", "xyz");
  EXPECT_EQ(ReadAll(At("models\\sub\\old.dat")), "xyz");

  auto created = fs.Create(At("models\\sub\\new.dat"), ShareMode::None);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Write("abc", 3), 3u);
  created.reset();
  EXPECT_EQ(dir.ReadFile("models/sub/new.dat"), "abc");
  // Create made both missing folders, and no others appear.
  EXPECT_EQ(dir.Folders(), (std::set<std::string>{"models", "models/sub"}));
}

TEST_F(PosixFileSystemTest, ExistingComponentsAreFoundWithoutRegardToCase) {
  // Cyrillic and accented names check that case folding reaches beyond ASCII letters.
  const char *onDisk[] = {"Data/Models/GTA3.img", "Папка/Файл.txt", "Ünïcode/É.dat"};
  for (const char *path : onDisk) {
    dir.WriteFile(path, path);
  }
  const struct {
    const char *asked;
    const char *real;
  } cases[] = {
      {"data\\models\\gta3.IMG", "Data/Models/GTA3.img"},
      {"DATA\\MODELS\\gta3.img", "Data/Models/GTA3.img"},
      {"Data/Models/GTA3.img", "Data/Models/GTA3.img"},
      {"Data\\Models\\gta3.IMG", "Data/Models/GTA3.img"}, // only the name differs
      {"папка\\ФАЙЛ.TXT", "Папка/Файл.txt"},
      {"üNÏCODE\\é.DAT", "Ünïcode/É.dat"},
  };
  for (const auto &c : cases) {
    // NativePath returns the spelling on disk, so every asked variant must resolve to the stored
    // path.
    EXPECT_EQ(PosixFileSystem::NativePath(At(c.asked)), dir.Path() + c.real) << c.asked;
    // Each file holds its own path as content, so reading it back proves which file was opened.
    EXPECT_EQ(ReadAll(At(c.asked)), c.real) << c.asked;
    EXPECT_TRUE(fs.FileExists(At(c.asked))) << c.asked;
  }
}

TEST_F(PosixFileSystemTest, ExactNameIsPreferredOverACaseVariant) {
  dir.WriteFile("a.txt", "lower");
  dir.WriteFile("A.txt", "upper");
  // An exact match wins even when a case variant sits beside it.
  EXPECT_EQ(ReadAll(At("a.txt")), "lower");
  EXPECT_EQ(ReadAll(At("A.txt")), "upper");
  // Neither is exact: the smallest name is taken, whatever the folder order.
  EXPECT_EQ(PosixFileSystem::NativePath(At("a.TXT")), dir.Path() + "A.txt");
}

TEST_F(PosixFileSystemTest, NewNamesGoIntoTheExistingFolderOfAnotherCase) {
  dir.MakeFolder("data");
  // The folder data exists, so DATA resolves to it rather than to a new folder.
  auto created = fs.Create(At("DATA\\new.txt"), ShareMode::None);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Write("n", 1), 1u);
  created.reset();
  EXPECT_EQ(dir.ReadFile("data/new.txt"), "n");

  // The trailing backslash is accepted, and Sub and Deep are made with the spelling given.
  EXPECT_TRUE(fs.ForceDirectories(At("Data\\Sub\\Deep\\")));
  EXPECT_EQ(dir.Folders(), (std::set<std::string>{"data", "data/Sub", "data/Sub/Deep"}));
  // Below the first missing component names are kept as given.
  EXPECT_EQ(PosixFileSystem::NativePath(At("DATA\\Missing\\x.TXT")),
            dir.Path() + "data/Missing/x.TXT");
  EXPECT_EQ(PosixFileSystem::NativePath(At("data\\Missing.TXT")), dir.Path() + "data/Missing.TXT");
}

TEST_F(PosixFileSystemTest, NativePathKeepsTheShapeOfThePath) {
  dir.MakeFolder("Game");
  // A trailing separator survives, and doubled separators collapse to one.
  EXPECT_EQ(PosixFileSystem::NativePath(At("game\\")), dir.Path() + "Game/");
  EXPECT_EQ(PosixFileSystem::NativePath(At("\\\\game\\\\x")), dir.Path() + "Game/x");
  // An empty path stays empty, and a relative path only has its separators turned.
  EXPECT_EQ(PosixFileSystem::NativePath(""), "");
  EXPECT_EQ(PosixFileSystem::NativePath("relative\\Name"), "relative/Name");
}

TEST_F(PosixFileSystemTest, FailuresGiveWindowsErrorCodes) {
  dir.WriteFile("file.txt", "x");
  dir.MakeFolder("folder");
  FileAttributes attributes{};
  // Each call must fail and leave its own code. Create over a folder asks for FOLDER, so the case
  // mapping finds the folder before the create is refused.
  const struct {
    const char *what;
    std::function<bool()> call;
    uint32_t code;
  } cases[] = {
      {"open a missing file", [&] { return !!fs.OpenRead(At("missing.txt"), ShareMode::Read); }, 2},
      {"open in a missing folder",
       [&] { return !!fs.OpenRead(At("nowhere\\missing.txt"), ShareMode::Read); }, 3},
      {"open a missing file for writing",
       [&] { return !!fs.OpenReadWrite(At("missing.txt"), ShareMode::None); }, 2},
      {"create in a missing folder",
       [&] { return !!fs.Create(At("nowhere\\new.txt"), ShareMode::None); }, 3},
      {"open below a file", [&] { return !!fs.OpenRead(At("file.txt\\x"), ShareMode::Read); }, 3},
      {"open a folder", [&] { return !!fs.OpenRead(At("folder"), ShareMode::Read); }, 5},
      {"create over a folder", [&] { return !!fs.Create(At("FOLDER"), ShareMode::None); }, 5},
      {"delete a missing file", [&] { return fs.DeleteFile(At("missing.txt")); }, 2},
      {"delete in a missing folder", [&] { return fs.DeleteFile(At("nowhere\\x.txt")); }, 3},
      {"delete a folder", [&] { return fs.DeleteFile(At("folder")); }, 5},
      {"set attributes of a missing file",
       [&] { return fs.SetAttributes(At("missing.txt"), FileAttributes::Normal); }, 2},
      {"get attributes in a missing folder",
       [&] { return fs.GetAttributes(At("nowhere\\x.txt"), attributes); }, 3},
      {"folder where a file is", [&] { return fs.ForceDirectories(At("file.txt")); }, 183},
      {"folder below a file", [&] { return fs.ForceDirectories(At("file.txt\\sub")); }, 3},
  };
  for (const auto &c : cases) {
    // Cleared first so that a stale error cannot pass the check.
    SetLastSystemError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(LastSystemError(), c.code) << c.what;
  }
  // None of the failing calls touched the existing file.
  EXPECT_EQ(dir.ReadFile("file.txt"), "x");
}

TEST_F(PosixFileSystemTest, ExistenceTellsFilesFromFolders) {
  dir.WriteFile("Game/gta_sa.exe", "MZ");
  const struct {
    const char *path;
    bool file;
    bool folder;
  } cases[] = {
      {"Game\\gta_sa.exe", true, false},
      {"GAME\\GTA_SA.EXE", true, false},
      {"game", false, true},
      {"GAME\\", false, true},
      {"Game\\missing.exe", false, false},
      {"nowhere\\x", false, false},
  };
  // A trailing backslash still finds the folder, and a missing path counts as neither a file nor a
  // folder.
  for (const auto &c : cases) {
    EXPECT_EQ(fs.FileExists(At(c.path)), c.file) << c.path;
    EXPECT_EQ(fs.DirectoryExists(At(c.path)), c.folder) << c.path;
  }
}

TEST_F(PosixFileSystemTest, DeleteFileRemovesTheFileFoundInAnyCase) {
  dir.WriteFile("Data/Handling.cfg", "h");
  // Only the file goes; its folder stays.
  EXPECT_TRUE(fs.DeleteFile(At("data\\HANDLING.CFG")));
  EXPECT_FALSE(dir.Exists("Data/Handling.cfg"));
  EXPECT_TRUE(dir.Exists("Data"));
}

// The edit takes the file's place under the file's own name, with the
// file's permissions and owner (the tests run as root, as an install may).
TEST_F(PosixFileSystemTest, ReplaceFilePutsTheNewFileInTheOldOnesPlace) {
  dir.WriteFile("Data/Handling.cfg", "old");
  dir.WriteFile("Data/handling.cfg.new", "new");
  // The mode and owner are set away from the defaults, so the test can tell whether ReplaceFile
  // carried them over. The chown needs root.
  ASSERT_EQ(::chmod(dir.PathOf("Data/Handling.cfg").c_str(), 0640), 0);
  ASSERT_EQ(::chown(dir.PathOf("Data/Handling.cfg").c_str(), 65534, 65534), 0);

  // The new file takes the disk name Handling.cfg, found through the case mapping.
  ASSERT_TRUE(fs.ReplaceFile(At("data\\handling.cfg"), At("data\\handling.cfg.new")));
  EXPECT_EQ(dir.ReadFile("Data/Handling.cfg"), "new");
  EXPECT_FALSE(dir.Exists("Data/handling.cfg.new"));
  EXPECT_EQ(ModeOf("Data/Handling.cfg"), 0640u);
  struct stat st {};
  ASSERT_EQ(::stat(dir.PathOf("Data/Handling.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);

  // A missing replacement or a missing target both fail with FileNotFound and leave the current
  // file as it is.
  EXPECT_FALSE(fs.ReplaceFile(At("data\\handling.cfg"), At("data\\missing.new")));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
  EXPECT_FALSE(fs.ReplaceFile(At("data\\missing.cfg"), At("data\\handling.cfg")));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
  EXPECT_EQ(dir.ReadFile("Data/Handling.cfg"), "new");
}

// Another name of a file may lie outside the game folder: written anew,
// the path gets a file of its own; written in place, it is refused.
TEST_F(PosixFileSystemTest, AFileWithAnotherNameIsNeverWrittenInPlace) {
  dir.WriteFile("Data/Handling.cfg", "old");
  ASSERT_EQ(::chmod(dir.PathOf("Data/Handling.cfg").c_str(), 0640), 0);
  ASSERT_EQ(::chown(dir.PathOf("Data/Handling.cfg").c_str(), 65534, 65534), 0);
  // A hard link outside the game folder shares the file's data.
  ASSERT_EQ(::link(dir.PathOf("Data/Handling.cfg").c_str(), dir.PathOf("outside.cfg").c_str()), 0);

  // Opening for write in place is refused while the file has a second name.
  EXPECT_EQ(fs.OpenReadWrite(At("data\\handling.cfg"), ShareMode::None), nullptr);
  EXPECT_EQ(LastSystemError(), SystemError::AccessDenied);
  EXPECT_NE(fs.OpenRead(At("data\\handling.cfg"), ShareMode::None), nullptr) << "reading is fine";

  // Create makes a new file at the path. The outside name keeps the old contents, and its link
  // count drops to one.
  auto file = fs.Create(At("data\\handling.cfg"), ShareMode::None);
  ASSERT_NE(file, nullptr) << LastSystemError();
  ASSERT_EQ(file->Write("new", 3), 3u);
  file.reset();
  EXPECT_EQ(dir.ReadFile("Data/Handling.cfg"), "new");
  EXPECT_EQ(dir.ReadFile("outside.cfg"), "old");
  EXPECT_EQ(std::filesystem::hard_link_count(dir.PathOf("outside.cfg")), 1u);
  // The new file keeps the old file's mode and owner.
  EXPECT_EQ(ModeOf("Data/Handling.cfg"), 0640u);
  struct stat st {};
  ASSERT_EQ(::stat(dir.PathOf("Data/Handling.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  // Once the path has a file of its own, opening it in place succeeds.
  EXPECT_NE(fs.OpenReadWrite(At("data\\handling.cfg"), ShareMode::None), nullptr)
      << "a file of its own is written in place";
}

TEST_F(PosixFileSystemTest, ForceDirectoriesMakesEveryMissingParent) {
  // Doubled separators are tolerated.
  EXPECT_TRUE(fs.ForceDirectories(At("a\\\\b\\\\c")));
  EXPECT_TRUE(fs.DirectoryExists(At("a\\\\b\\\\c")));
  EXPECT_TRUE(fs.ForceDirectories(At("a\\b\\c"))); // already there
  // A and B resolve to the existing a and b, so only d is new.
  EXPECT_TRUE(fs.ForceDirectories(At("A\\B\\d")));
  EXPECT_EQ(dir.Folders(), (std::set<std::string>{"a", "a/b", "a/b/c", "a/b/d"}));
  // The temporary folder itself already exists, and that counts as success.
  EXPECT_TRUE(fs.ForceDirectories(dir.Path()));
}

TEST_F(PosixFileSystemTest, SuccessfulCallsLeaveTheLastErrorAlone) {
  dir.WriteFile("ten.bin", "0123456789");
  // A marker value that every successful call below must leave in place.
  SetLastSystemError(777);
  auto file = fs.OpenRead(At("TEN.bin"), ShareMode::Read);
  ASSERT_TRUE(file);
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 10u); // short read at the end
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  // At the end of the file Read returns zero.
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(fs.FileExists(At("ten.bin")));
  EXPECT_TRUE(fs.ForceDirectories(At("new")));
  EXPECT_EQ(LastSystemError(), 777u);
}

TEST_F(PosixFileSystemTest, ExecutableBitsFollowTheReadBits) {
  struct Case {
    mode_t before;
    mode_t after;
  };
  // Each read bit adds the matching execute bit: 0644 becomes 0755 and 0600 becomes 0700. A mode
  // already executable is unchanged.
  for (const Case c : {Case{0644, 0755}, Case{0600, 0700}, Case{0444, 0555}, Case{0755, 0755}}) {
    dir.WriteFile("Fennwick/Uninstall mod.run", "image");
    ASSERT_EQ(::chmod(dir.PathOf("Fennwick/Uninstall mod.run").c_str(), c.before), 0);
    ASSERT_TRUE(fs.SetExecutable(At("fennwick\\Uninstall mod.run")));
    EXPECT_EQ(ModeOf("Fennwick/Uninstall mod.run"), c.after) << std::oct << c.before;
  }
  // A missing file fails with FileNotFound.
  EXPECT_FALSE(fs.SetExecutable(At("missing.run")));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
}

TEST_F(PosixFileSystemTest, ReadOnlyAttributeIsTheAbsenceOfWriteBits) {
  dir.WriteFile("Data/locked.dat", "keep");
  ASSERT_EQ(::chmod(dir.PathOf("Data/locked.dat").c_str(), 0664), 0);

  // ReadOnly clears every write bit, so 0664 becomes 0444, and reading still works.
  ASSERT_TRUE(fs.SetAttributes(At("DATA\\LOCKED.DAT"), FileAttributes::ReadOnly));
  EXPECT_EQ(ModeOf("Data/locked.dat"), 0444u);
  FileAttributes attributes = FileAttributes::Normal;
  ASSERT_TRUE(fs.GetAttributes(At("data\\locked.dat"), attributes));
  EXPECT_EQ(attributes, FileAttributes::ReadOnly);
  EXPECT_EQ(ReadAll(At("data\\locked.dat")), "keep");

  // Root ignores the bits, so the refusal is checked as an ordinary user.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  // The temporary folder and Data are opened for traversal so that the unprivileged user can reach
  // the file.
  ASSERT_EQ(::chmod(dir.PathOf("Data").c_str(), 0755), 0);
  const std::string path = At("Data\\locked.dat");
  // Opening for write and creating are both refused with code 5 for the unprivileged user.
  EXPECT_EQ(RunUnprivileged([&] {
              PosixFileSystem other;
              return other.OpenReadWrite(path, ShareMode::ReadWrite) ? 0 : int(LastSystemError());
            }),
            5);
  EXPECT_EQ(RunUnprivileged([&] {
              PosixFileSystem other;
              return other.Create(path, ShareMode::ReadWrite) ? 0 : int(LastSystemError());
            }),
            5);
  // Reading with ShareMode::None needs no write access: it falls back to a
  // read lock.
  EXPECT_EQ(RunUnprivileged([&] {
              PosixFileSystem other;
              return other.OpenRead(path, ShareMode::None) ? 0 : int(LastSystemError());
            }),
            0);

  // Normal restores only the owner's write bit, so 0444 becomes 0644, not the 0664 the file had
  // before.
  ASSERT_TRUE(fs.SetAttributes(At("Data\\locked.dat"), FileAttributes::Normal));
  EXPECT_EQ(ModeOf("Data/locked.dat"), 0644u);
  ASSERT_TRUE(fs.GetAttributes(At("Data\\locked.dat"), attributes));
  EXPECT_EQ(attributes, FileAttributes::Normal);
  // One byte written at the start replaces k with K and leaves the rest.
  auto file = fs.OpenReadWrite(At("Data\\locked.dat"), ShareMode::None);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("K", 1), 1u);
  file.reset();
  EXPECT_EQ(dir.ReadFile("Data/locked.dat"), "Keep");
}

} // namespace
} // namespace kindrel
