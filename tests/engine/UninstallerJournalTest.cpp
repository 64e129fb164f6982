/*
 * Checks how an uninstaller file is built, closed, cut back, removed and checked for damage. The
 * file is a copy of the program image followed by a package: a four-byte info count, the info
 * records, a four-byte step count, then the step records. Each record starts with a five-byte
 * header of a letter and a four-byte number. Start creates the file and Handle gives it open; the
 * image and the data header go first, and WriteStepCount leaves a count that Complete or Reverse
 * overwrites as they close the file. Seals written between steps let UndoSeals::Check tell which
 * steps' records changed, and a finished file also carries a digest of itself in an info record.
 */
#include "engine/UninstallerJournal.h"

#include "engine/TVxAction.h"
#include "engine/UndoSeals.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace kindrel {
namespace {

const std::string Image = "#!image of 16 b\n"; // the program image the package follows

// An info action holding the body it hands to the uninstaller.
class KeptInfo : public TVxAction {
public:
  KeptInfo(const std::string &id, const std::string &body) {
    SetComponentID(id);
    DataStream.Write(body.data(), body.size());
  }
};

// Little-endian, low byte first: 0x01020304 becomes 04 03 02 01.
std::string U32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes += char(value >> (8 * i));
  return bytes;
}

// A read that finds fewer than four bytes shows up as "short" in the compared text.
std::string ReadU32(PackageReader &reader) {
  uint32_t value = 0;
  return reader.ReadU32(value) ? std::to_string(value) : "short";
}

std::string ReadBytes(PackageReader &reader, size_t n) {
  std::string bytes(n, '\0');
  // Shrinks the string to the count Read returns, so a short read gives a shorter string.
  bytes.resize(reader.Read(bytes.data(), n));
  return bytes;
}

std::string ReadId(PackageReader &reader) {
  std::string id;
  reader.ReadRecordHeader(id);
  return id;
}

class Journal : public testing::Test {
protected:
  // mod.run ends in a four-byte image length after its own package. The uninstaller goes into a
  // folder carrying the name Drop looks for.
  void SetUp() override {
    // The program file: the image and a package of its own, not copied.
    dir.WriteFile("mod.run", Image + "installer package" + U32(uint32_t(Image.size())));
    path = dir.PathOf("game/Fennwick/Uninstall mod.run");
    dir.MakeFolder("game/Fennwick");
  }

  // Starts an uninstaller: image, V1 (V2 keeps nothing), step count 0.
  void Begin() {
    ASSERT_TRUE(journal.Start(path));
    File &handle = *journal.Handle();
    ASSERT_TRUE(journal.WriteProgramImage(handle, dir.PathOf("mod.run"), uint32_t(Image.size())));
    // V2's body is empty, so the count written is 1.
    ASSERT_TRUE(journal.WriteDataHeader(handle, {&description, &empty}));
    // A placeholder: Complete and Reverse later write the real count here, 2 and 1 in the tests
    // below.
    ASSERT_TRUE(journal.WriteStepCount(0));
  }

  void WriteRecord(uint32_t number, const std::string &body) {
    // The body follows the header with no length, so a reader must know the size of each body.
    const std::string record = "N" + U32(number) + body;
    ASSERT_TRUE(journal.Write(record.data(), record.size()));
  }

  // Opens the uninstaller and reads it up to its first step record.
  std::string ReadUpToSteps(PackageReader &reader) {
    if (!reader.Open(files, path))
      return "no package";
    // One read after the other: the operands of + have no order.
    std::string seen = ReadU32(reader);
    seen += " " + ReadId(reader);
    seen += " " + ReadBytes(reader, 3);
    return seen + " " + ReadU32(reader);
  }

  TempDir dir;
  PosixFileSystem files;
  // Declared after files, so the file system exists before the journal that takes it.
  UninstallerJournal journal{files};
  std::string path;
  KeptInfo description{"V1", "abc"};
  KeptInfo empty{"V2", ""};
};

TEST_F(Journal, ACompletedUninstallerReadsBackAsAPackage) {
  Begin();
  WriteRecord(2, "first");
  WriteRecord(7, "second");
  ASSERT_TRUE(journal.Complete(2, uint32_t(Image.size())));
  EXPECT_EQ(journal.Handle(), nullptr) << "closed once complete";

  EXPECT_EQ(dir.ReadFile("game/Fennwick/Uninstall mod.run").substr(0, Image.size()), Image);
  PackageReader reader;
  // One info record (V2 keeps nothing), then the final step count.
  EXPECT_EQ(ReadUpToSteps(reader), "1 V1 abc 2");
  // Offset equals the image length, where the package begins, not the read position.
  EXPECT_EQ(reader.Offset(), Image.size());
  EXPECT_EQ(ReadId(reader), "N2");
  EXPECT_EQ(ReadBytes(reader, 5), "first");
  EXPECT_EQ(ReadId(reader), "N7");
  EXPECT_EQ(ReadBytes(reader, 6), "second");
  EXPECT_EQ(reader.Remaining(), 0) << "the trailer follows the last record";

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // Complete sets the owner's execute bit.
  EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the user may run it";
}

TEST_F(Journal, AReversedUninstallerEndsWhereItWasCutBack) {
  Begin();
  WriteRecord(2, "kept");
  // The position before N3's header, so cutting there drops N3 whole.
  const int64_t cut = journal.Position();
  WriteRecord(3, "dropped");
  ASSERT_TRUE(journal.CutTo(cut));
  ASSERT_TRUE(journal.Reverse(1, uint32_t(Image.size())));
  EXPECT_EQ(journal.Handle(), nullptr);
  EXPECT_FALSE(journal.Reverse(1, uint32_t(Image.size()))) << "nothing is open any more";

  PackageReader reader;
  EXPECT_EQ(ReadUpToSteps(reader), "1 V1 abc 1");
  EXPECT_EQ(ReadId(reader), "N2");
  EXPECT_EQ(ReadBytes(reader, 4), "kept");
  EXPECT_EQ(reader.Remaining(), 0);
}

// Drop deletes the uninstaller. It then removes its folder only when the folder's name matches the
// first case's name in any letter case and nothing else is left in the folder.
TEST_F(Journal, DroppingRemovesOnlyTheGameFoldersOwnFolderAndOnlyWhenEmpty) {
  const struct {
    const char *folder;
    bool otherFile;
    bool removed;
  } cases[] = {
      {"a/Fennwick", false, true},
      {"b/fennwick", false, true}, // letter case aside, as the file
                                   // system finds names
      {"c/Fennwick", true, false},
      {"d/Mods", false, false},
      {"e/Fennwick2", false, false},
  };
  for (const auto &c : cases) {
    const std::string folder = c.folder;
    dir.WriteFile(folder + "/Uninstall mod.run", "uninstaller");
    if (c.otherFile)
      dir.WriteFile(folder + "/Uninstall other.run", "another mod's");
    journal.Drop(dir.PathOf(folder + "/Uninstall mod.run"));
    EXPECT_FALSE(dir.Exists(folder + "/Uninstall mod.run")) << folder;
    EXPECT_EQ(dir.Exists(folder), !c.removed) << folder;
  }
}

// The journal of a run: two sealed steps, then a step cut short by a kill
// (no seal yet), completed as a rollback or a repair would.
class SealedJournal : public Journal {
protected:
  // Each record's offset and id go into found before the record is written, in file order, as
  // Check expects them. count counts records, seals included.
  void WriteStep(const std::vector<std::pair<uint32_t, std::string>> &records) {
    for (const auto &[number, body] : records) {
      found.push_back({journal.Position(), "N" + std::to_string(number)});
      WriteRecord(number, body);
      ++count;
    }
  }
  void SealStep() {
    const int64_t at = journal.Position();
    const uint32_t before = count;
    // Seal advances count by one when it writes a seal record.
    ASSERT_TRUE(journal.Seal(count));
    ASSERT_EQ(count, before + 1);
    found.push_back({at, UndoSeals::SealId()});
  }
  UndoSeals::Verdict Check(int64_t digestAt = -1, InstallerDigest::Value digest = {}) {
    auto file = files.OpenRead(path, ShareMode::ReadWrite);
    // digestAt -1 gives no digest position, so these checks rest on the seals.
    return UndoSeals::Check(*file, stepsAt, found, true, digestAt, digest);
  }
  void Flip(int64_t at) {
    std::string bytes = dir.ReadFile("game/Fennwick/Uninstall mod.run");
    // Flips the lowest bit of one byte.
    bytes[size_t(at)] = char(bytes[size_t(at)] ^ 0x01);
    dir.WriteFile("game/Fennwick/Uninstall mod.run", bytes);
  }

  std::vector<PackageReader::FoundRecord> found;
  uint32_t count = 0;
  int64_t stepsAt = 0;
};

TEST_F(SealedJournal, ASealNamesTheRecordsOfItsStepAndATornTailIsNoDamage) {
  Begin();
  // Step records start right after the step count.
  stepsAt = journal.Position();
  WriteStep({{1, "original bytes of a file"}, {7, "folders"}});
  SealStep();
  uint32_t unchanged = count;
  // With no record written since the last seal, Seal writes nothing and leaves count unchanged.
  ASSERT_TRUE(journal.Seal(unchanged));
  EXPECT_EQ(unchanged, count) << "nothing written since the last seal: no second one";
  WriteStep({{9, "archive bytes"}});
  SealStep();
  WriteStep({{8, "lines of the step a kill cut short"}});
  // count includes N8, which no seal covers.
  ASSERT_TRUE(journal.Reverse(count, uint32_t(Image.size())));
  const std::string pristine = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  // Points two bytes into the body of found[i], past its five-byte header. found holds N1, N7, a
  // seal, N9, a seal and N8, at indices 0 to 5.
  const auto bodyOf = [&](size_t i) { return found[i].at + 5 + 2; };

  // A change inside a sealed step, in a record or in its seal's value, marks every record of that
  // step and not the seal. N8 lies after the last seal, and a change to it is not reported.
  const struct {
    const char *name;
    int64_t at; // -1: nothing flipped
    std::vector<std::string> damaged;
  } cases[] = {
      {"whole", -1, {}},
      {"first step's file", bodyOf(0), {"N1 at offset " + std::to_string(found[0].at),
                                         "N7 at offset " + std::to_string(found[1].at)}},
      {"first seal's value", bodyOf(2), {"N1 at offset " + std::to_string(found[0].at),
                                          "N7 at offset " + std::to_string(found[1].at)}},
      {"second step's header", found[3].at + 2, {"N9 at offset " + std::to_string(found[3].at)}},
      {"torn tail", bodyOf(5), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile("game/Fennwick/Uninstall mod.run", pristine);
    if (c.at >= 0)
      Flip(c.at);
    const UndoSeals::Verdict verdict = Check();
    EXPECT_TRUE(verdict.sealed);
    EXPECT_EQ(verdict.damaged, c.damaged);
  }
}

TEST_F(SealedJournal, AFinishedUninstallerIsCheckedWholeAndOneWithoutSealsIsTakenAsItReads) {
  // Its body reserves InstallerDigest::Size bytes, which Complete fills with the file's digest.
  KeptInfo digest{"V9", std::string(InstallerDigest::Size, '\0')};
  ASSERT_TRUE(journal.Start(path));
  ASSERT_TRUE(journal.WriteProgramImage(*journal.Handle(), dir.PathOf("mod.run"),
                                        uint32_t(Image.size())));
  ASSERT_TRUE(journal.WriteDataHeader(*journal.Handle(), {&description, &digest}));
  ASSERT_TRUE(journal.WriteStepCount(0));
  stepsAt = journal.Position();
  WriteStep({{1, "original"}});
  SealStep();
  ASSERT_TRUE(journal.Complete(count, uint32_t(Image.size())));
  const std::string pristine = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  // Image, info count, V1 with its body, V9's header: then its value.
  const int64_t digestAt = int64_t(Image.size()) + 4 + 5 + 3 + 5;
  InstallerDigest::Value value;
  std::copy_n(pristine.begin() + digestAt, value.size(), value.begin());
  InstallerDigest::Value computed;
  // OfFile is given the digest's own offset, and on the finished file it yields the stored value.
  ASSERT_TRUE(InstallerDigest::OfFile(files, path, digestAt, computed));
  EXPECT_EQ(value, computed) << "the whole file's digest is written when it is complete";

  EXPECT_TRUE(Check(digestAt, value).Holds());
  Flip(3); // in the program image, where no seal reaches
  EXPECT_EQ(Check(digestAt, value).damaged,
            std::vector<std::string>{"the part before its undo records or its end"});
  dir.WriteFile("game/Fennwick/Uninstall mod.run", pristine);
  // Six bytes in is one byte into N1's body.
  Flip(found[0].at + 6);
  EXPECT_EQ(Check(digestAt, value).damaged,
            std::vector<std::string>{"N1 at offset " + std::to_string(found[0].at)});

  // Written before seals existed: nothing to check it against.
  const std::vector<PackageReader::FoundRecord> unsealed = {found[0]};
  auto file = files.OpenRead(path, ShareMode::ReadWrite);
  // -1 with an empty digest leaves only the records to check.
  const UndoSeals::Verdict old =
      UndoSeals::Check(*file, stepsAt, unsealed, true, -1, InstallerDigest::Value{});
  // With no seal record among the records, sealed is false, yet Holds still passes.
  EXPECT_FALSE(old.sealed);
  EXPECT_TRUE(old.Holds());
}

} // namespace
} // namespace kindrel
