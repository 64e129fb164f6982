/*
 * Tests TNbIniFile, which changes one key of an ini file through a FileSystem port, using an
 * in-memory file system that can be made to fail when opening, creating, or after a byte limit.
 * Each test builds a TNbIniFile over one path, calls WriteString or the read methods, and then
 * checks the exact bytes left in the map. The checks cover CR LF line ends, kept comments and
 * other sections, byte-order marks and last-error codes. The last test runs the class against the
 * POSIX port in a temporary folder, using a backslash path whose folder differs in letter case.
 */
#include "engine/TNbIniFile.h"

#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {
namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Each char of the view becomes one byte, so escapes such as "\xC4" keep their exact value when
// compared with file contents.
Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Files held in memory, with switches that make opening or writing fail.
class MemoryFileSystem : public FileSystem {
public:
  // Maps each path to its contents. MemoryFile holds a reference into an entry, so an entry must
  // stay in the map while a handle to it is open, and changes to the entry are seen through that
  // handle.
  std::map<std::string, Bytes> files;
  // When set, OpenRead fails with FileNotFound even for an existing path; OpenReadWrite ignores
  // this switch.
  bool failOpenRead = false;
  // When set, Create returns null with AccessDenied before the map is touched, so the old contents
  // stay as they were.
  bool failCreate = false;
  // OpenRead passes SIZE_MAX instead, so only handles from Create and OpenReadWrite are limited.
  size_t writeLimit = SIZE_MAX; // bytes a created file accepts before the disk is "full"

  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode) override {
    auto it = files.find(path);
    if (failOpenRead || it == files.end())
      return Fail(SystemError::FileNotFound);
    return std::make_unique<MemoryFile>(it->second, SIZE_MAX);
  }
  std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode) override {
    auto it = files.find(path);
    if (it == files.end())
      return Fail(SystemError::FileNotFound);
    return std::make_unique<MemoryFile>(it->second, writeLimit);
  }
  // files[path] inserts an empty entry or clears an existing one, so Create truncates. This runs
  // only after the failCreate check, so a refused create keeps the old bytes.
  std::unique_ptr<File> Create(const std::string &path, ShareMode) override {
    if (failCreate)
      return Fail(SystemError::AccessDenied);
    Bytes &bytes = files[path];
    bytes.clear();
    return std::make_unique<MemoryFile>(bytes, writeLimit);
  }
  bool DeleteFile(const std::string &path) override { return files.erase(path) > 0; }
  bool FileExists(const std::string &path) override { return files.count(path) > 0; }
  // The map has no folders, so every folder operation reports success.
  bool DirectoryExists(const std::string &) override { return true; }
  bool ForceDirectories(const std::string &) override { return true; }
  bool RemoveDirectory(const std::string &) override { return true; }
  // Moves the replacement's bytes over the replaced path and drops the replacement entry. The
  // replaced path need not exist beforehand; a missing replacement sets FileNotFound and changes
  // nothing.
  bool ReplaceFile(const std::string &replaced, const std::string &replacement) override {
    auto it = files.find(replacement);
    if (it == files.end()) {
      SetLastSystemError(SystemError::FileNotFound);
      return false;
    }
    files[replaced] = std::move(it->second);
    files.erase(replacement);
    return true;
  }
  bool SetAttributes(const std::string &, FileAttributes) override { return true; }
  bool SetExecutable(const std::string &) override { return true; }
  bool GetAttributes(const std::string &, FileAttributes &attributes) override {
    attributes = FileAttributes::Normal;
    return true;
  }
  // Always reports Success, so no path change is refused here.
  uint32_t Refusal(const std::string &, PathChange) override { return SystemError::Success; }

private:
  // A cursor over one byte vector owned by the map. Reads stop at the vector's end, and writes
  // stop at limit_, which counts from the start of the file rather than per call.
  class MemoryFile : public File {
  public:
    MemoryFile(Bytes &bytes, size_t limit) : bytes_(bytes), limit_(limit) {}
    size_t Read(void *buffer, size_t n) override {
      // A position at or past the end gives a count of 0; with 10 bytes, position 8 and n 5, the
      // count is 2.
      const size_t count = position_ < bytes_.size() ? std::min(n, bytes_.size() - position_) : 0;
      std::memcpy(buffer, bytes_.data() + position_, count);
      position_ += count;
      return count;
    }
    size_t Write(const void *buffer, size_t n) override {
      // The limit caps the absolute position: with limit 4 at position 0, a 10-byte write stores 4
      // bytes and returns 4, and any later write stores nothing.
      const size_t count = position_ < limit_ ? std::min(n, limit_ - position_) : 0;
      // Writing past the end grows the vector, and resize fills any gap before the write position
      // with zero bytes.
      if (bytes_.size() < position_ + count)
        bytes_.resize(position_ + count);
      std::memcpy(bytes_.data() + position_, buffer, count);
      position_ += count;
      // A short count sets DiskFull, which the failure test expects LastSystemError to report once
      // WriteString returns false.
      if (count < n)
        SetLastSystemError(SystemError::DiskFull);
      return count;
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
      const int64_t base = origin == SeekOrigin::Begin     ? 0
                           : origin == SeekOrigin::Current ? int64_t(position_)
                                                           : int64_t(bytes_.size());
      position_ = size_t(base + offset);
      return int64_t(position_);
    }
    int64_t Position() override { return int64_t(position_); }
    int64_t Size() override { return int64_t(bytes_.size()); }
    // Truncates or extends the vector to the cursor, so a writer can shorten a file that held more
    // bytes before.
    bool SetEndOfFile() override {
      bytes_.resize(position_);
      return true;
    }
    bool Sync() override { return true; } // memory has no disk to reach

  private:
    Bytes &bytes_;
    size_t limit_;
    size_t position_ = 0;
  };

  // Records the code for LastSystemError and returns null, which is how OpenRead, OpenReadWrite
  // and Create all report failure.
  static std::unique_ptr<File> Fail(uint32_t code) {
    SetLastSystemError(code);
    return nullptr;
  }
};

// Each test gets a fresh, empty MemoryFileSystem.
class TNbIniFileTest : public ::testing::Test {
protected:
  // The map compares this as a plain key, so the backslashes involve no folder handling here.
  static constexpr const char *Path = "C:\\Games\\mod\\Fennwick.url";

  // at() throws if the file was never created, which fails the test instead of comparing against
  // empty text.
  std::string FileText() const {
    const Bytes &bytes = fs.files.at(Path);
    return std::string(bytes.begin(), bytes.end());
  }

  MemoryFileSystem fs;
};

// The inner scope ends ini's lifetime before the check. A new file gets the section header and the
// key, each ended by CR LF.
TEST_F(TNbIniFileTest, CreatesTheFileWithOneSection) {
  {
    TNbIniFile ini(Path, fs);
    EXPECT_EQ(ini.FileName(), Path);
    ASSERT_TRUE(ini.WriteString("InternetShortcut", "URL", "https://example.org/"));
  }
  EXPECT_EQ(FileText(), "[InternetShortcut]\r\nURL=https://example.org/\r\n");
}

// The first write replaces the old URL line in place and the second replaces that one, so a single
// URL line remains. URL under [Before] and url under [After] belong to other sections and stay, as
// do the comment and the blank lines.
TEST_F(TNbIniFileTest, ReplacingAKeyTwiceKeepsOneLineAndTheOtherSections) {
  fs.files[Path] = ToBytes("; saved by hand\r\n[Before]\r\nURL=keep\r\n\r\n[InternetShortcut]\r\n"
                           "URL=old\r\nIconIndex=0\r\n\r\n[After]\r\nurl=keep too\r\n");
  {
    TNbIniFile ini(Path, fs);
    ASSERT_TRUE(ini.WriteString("InternetShortcut", "URL", "first"));
    ASSERT_TRUE(ini.WriteString("InternetShortcut", "URL", "second"));
  }
  EXPECT_EQ(FileText(), "; saved by hand\r\n[Before]\r\nURL=keep\r\n\r\n[InternetShortcut]\r\n"
                        "URL=second\r\nIconIndex=0\r\n\r\n[After]\r\nurl=keep too\r\n");
}

// A key that matches is rewritten with the name as passed, while header lines keep their original
// spacing and case. Only the last of duplicate [A] sections is searched, and within it the last k
// (k=3) becomes k=4. Bare LF endings, or text with no final line end, come out as CR LF
// throughout.
TEST_F(TNbIniFileTest, EditsFollowTheFileLayout) {
  struct Case {
    const char *what;
    const char *before;
    const char *section;
    const char *name;
    const char *value;
    const char *after;
  } cases[] = {
      {"missing section goes to the end", "[A]\nx=1\n", "B", "k", "v",
       "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"new key after the section's last line", "[A]\nx=1\n\n[B]\ny=2", "A", "k", "v",
       "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key into an empty section", "[A]\n\n[B]\n", "A", "k", "v", "[A]\r\nk=v\r\n\r\n[B]\r\n"},
      {"names ignore case and blanks", " [ internetshortcut ] \r\n  url = old \r\n",
       "InternetShortcut", "URL", "new", " [ internetshortcut ] \r\nURL=new\r\n"},
      {"Cyrillic names ignore case", "[Раздел]\r\nключ=1\r\n", "РАЗДЕЛ", "КЛЮЧ", "2",
       "[Раздел]\r\nКЛЮЧ=2\r\n"},
      {"comment is not the key", "[A]\r\n;k=1\r\n", "A", "k", "2", "[A]\r\n;k=1\r\nk=2\r\n"},
      {"last of duplicate sections and keys", "[A]\nk=1\n[A]\nk=2\nk=3\nz=0\n", "A", "k", "4",
       "[A]\r\nk=1\r\n[A]\r\nk=2\r\nk=4\r\nz=0\r\n"},
      {"lines before any section kept", "top=1\r\n", "A", "top", "2", "top=1\r\n[A]\r\ntop=2\r\n"},
      {"bytes kept as they are", "[A]\r\nn=\xC4\xE4\r\n", "A", "m", "\xF6",
       "[A]\r\nn=\xC4\xE4\r\nm=\xF6\r\n"},
      {"value stored as given", "", "A", "k", " spaced = ", "[A]\r\nk= spaced = \r\n"},
  };
  // fs is shared across cases; assigning fs.files[Path] replaces the previous case's output before
  // a new TNbIniFile is built.
  for (const Case &c : cases) {
    fs.files[Path] = ToBytes(c.before);
    TNbIniFile ini(Path, fs);
    EXPECT_TRUE(ini.WriteString(c.section, c.name, c.value)) << c.what;
    EXPECT_EQ(FileText(), c.after) << c.what;
  }
}

// The FF FE mark makes the file UTF-16 LE, so the added line break and key line are written as
// two-byte units after the existing text. The section is matched without regard to case ("a" finds
// [A]), and reading it back yields the UTF-8 value.
TEST_F(TNbIniFileTest, FileWithAByteOrderMarkKeepsItsEncoding) {
  fs.files[Path] = Bytes{0xFF, 0xFE, '[', 0, 'A', 0, ']', 0};
  TNbIniFile ini(Path, fs);
  ASSERT_TRUE(ini.WriteString("a", "k", "Ж"));
  EXPECT_EQ(fs.files[Path], (Bytes{0xFF, 0xFE, '[', 0,   'A', 0,    ']',  0,    '\r', 0,    '\n',
                                   0,    'k',  0,   '=', 0,   0x16, 0x04, '\r', 0,    '\n', 0}));
  EXPECT_EQ(ini.ReadString("A", "K", ""), "Ж");
}

// Reads follow the dialect of TNbMemIniFile: only the last duplicate [A] counts, ReadSections
// lists duplicates in file order, and a section without lines counts as missing.
TEST_F(TNbIniFileTest, ReadsSeeTheFileAsTheMemoryStoreDoes) {
  TNbIniFile ini(Path, fs);
  EXPECT_EQ(ini.ReadString("A", "k", "none"), "none") << "no file yet";
  EXPECT_FALSE(ini.SectionExists("A"));
  // A lookup with no file present leaves the map empty.
  EXPECT_TRUE(fs.files.empty()) << "reading never creates the file";

  // The file appears only after ini was built, yet the reads below see it, so each read looks at
  // the file as it is at the time of the call.
  fs.files[Path] = ToBytes("[A]\r\nk = 1\r\n#bare\r\n[B]\r\n[A]\r\nk=2\r\n");
  EXPECT_EQ(ini.ReadString("a", "K", ""), "2");
  Lines list;
  ini.ReadSections(list);
  EXPECT_EQ(list, (Lines{"A", "B", "A"}));
  ini.ReadSection("A", list);
  EXPECT_EQ(list, (Lines{"k"}));
  ini.ReadSectionValues("B", list);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(ini.ValueExists("A", "k"));
  EXPECT_FALSE(ini.SectionExists("B"));

  // WriteBinaryStream stores the bytes from the stream's position as upper-case hex, so 0x01, 0xAB
  // becomes "01AB".
  TMemoryStream stream;
  const uint8_t bytes[] = {0x01, 0xAB};
  stream.Write(bytes, 2);
  stream.SetPosition(0);
  ASSERT_TRUE(ini.WriteBinaryStream("B", "bin", stream));
  EXPECT_EQ(ini.ReadString("B", "bin", ""), "01AB");
}

TEST_F(TNbIniFileTest, FailuresReturnFalseAndKeepTheFile) {
  const Bytes original = ToBytes("[A]\r\nk=1\r\n");
  fs.files[Path] = original;
  TNbIniFile ini(Path, fs);

  fs.failOpenRead = true;
  // Clearing the error first shows that FileNotFound comes from this WriteString.
  SetLastSystemError(SystemError::Success);
  // The failed read stops the write before any Create, so the existing file is not replaced by one
  // holding only the new key.
  EXPECT_FALSE(ini.WriteString("A", "k", "2")) << "an unreadable file is not overwritten";
  EXPECT_EQ(fs.files[Path], original);
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
  fs.failOpenRead = false;

  fs.failCreate = true;
  EXPECT_FALSE(ini.WriteString("A", "k", "2"));
  EXPECT_EQ(fs.files[Path], original);
  EXPECT_EQ(LastSystemError(), SystemError::AccessDenied);
  fs.failCreate = false;

  // The rewritten text "[A]\r\nk=2\r\n" is 10 bytes, but only 4 fit under the limit.
  fs.writeLimit = 4;
  EXPECT_FALSE(ini.WriteString("A", "k", "2")) << "a short write is a failure";
  EXPECT_EQ(LastSystemError(), SystemError::DiskFull);
}

// The path mixes separators and names "mod" while the folder on disk is "Mod". The test expects
// the POSIX port to treat the backslash as a separator and to match the folder regardless of case,
// so the file lands in Mod/Fennwick.url.
TEST(TNbIniFileOnDisk, WritesThroughThePosixPortWithWindowsPaths) {
  std::string folder = (std::filesystem::temp_directory_path() / "kindrel-inifile-XXXXXX").string();
  // mkdtemp replaces XXXXXX in place inside folder's buffer, so afterwards folder holds the real
  // name.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::filesystem::create_directory(folder + "/Mod");

  PosixFileSystem fs;
  const std::string path = folder + "/mod\\Fennwick.url"; // the folder differs in case
  {
    TNbIniFile ini(path, fs);
    ASSERT_TRUE(ini.WriteString("InternetShortcut", "URL", "https://example.org/a"));
    ASSERT_TRUE(ini.WriteString("Extra", "Key", "1"));
    // The third write replaces the URL inside the first section, so it stays above [Extra].
    ASSERT_TRUE(ini.WriteString("InternetShortcut", "URL", "https://example.org/b"));
  }
  std::ifstream in(folder + "/Mod/Fennwick.url", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, "[InternetShortcut]\r\nURL=https://example.org/b\r\n[Extra]\r\nKey=1\r\n");

  // The folder "absent" does not exist, and WriteString reports false instead of creating it.
  TNbIniFile missingFolder(folder + "/absent\\x.url", fs);
  EXPECT_FALSE(missingFolder.WriteString("A", "k", "v"));

  std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kindrel
