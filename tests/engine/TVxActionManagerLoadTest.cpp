/*
 * Tests how TVxActionManager::LoadData finds a package appended after a program image and hands
 * each info record to the action registered for its number. Tests build a file with PackageWriter,
 * or from raw bytes ending in a four-byte trailer, and register SizedInfoAction objects with a
 * manager over the POSIX port. They then check LoadData's result, PackageError, the bodies each
 * action received and the read position. The cases cover repeated and unclaimed records, every
 * point of truncation, unusable trailers and a huge info count. A last test checks that the
 * manager's stores ignore files of the same names in the current folder.
 */
#include "engine/PackageWriter.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/SizedInfoAction.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kindrel {
namespace {

// Its 16 bytes are where the package starts, and the offsets quoted in the errors below are
// counted from the start of the file.
const std::string Image = "#!image of 16 b\n"; // stands in for the program

PackageBody Sized(const std::string &payload) {
  // The body is a four-byte payload length followed by the payload bytes.
  PackageBody body;
  body.U32(uint32_t(payload.size())).Bytes(payload);
  return body;
}

class ManagerLoad : public testing::Test {
protected:
  // Both actions must be registered with the manager before any test calls LoadData.
  void SetUp() override {
    v1.ActionManager(&manager);
    v2.ActionManager(&manager);
  }

  std::string WriteInstaller(const PackageWriter &writer, const std::string &name = "mod.run") {
    PackageBody image;
    image.Bytes(Image);
    const std::string path = dir.PathOf(name);
    // An empty result from Write is expected here.
    EXPECT_EQ(writer.Write(path, image), "");
    return path;
  }

  // Raw bytes: the image, the given package bytes and a trailer.
  std::string WriteRaw(const std::string &package, uint32_t trailer) {
    std::string bytes = Image + package;
    // The trailer is appended low byte first: 16 becomes 10 00 00 00.
    for (int i = 0; i < 4; ++i)
      bytes += char(trailer >> (8 * i));
    dir.WriteFile("raw.run", bytes);
    return dir.PathOf("raw.run");
  }

  TempDir dir;
  PosixFileSystem files;
  FakeDialogs dialogs;
  TVxActionManager manager{files, dialogs};
  SizedInfoAction v1{"V1"};
  SizedInfoAction v2{"V2"};
};

// The records are added V2 first, yet each action gets only its own body. PackageOffset is where
// the package begins, right after the image.
TEST_F(ManagerLoad, DeliversEachInfoRecordToItsActionInFileOrder) {
  PackageWriter writer;
  writer.AddInfoRecord(2, Sized("screens"));
  writer.AddInfoRecord(1, Sized("first"));
  manager.FileName = WriteInstaller(writer);

  ASSERT_TRUE(manager.LoadData()) << manager.PackageError;
  EXPECT_EQ(manager.InfoCount, 2u);
  EXPECT_EQ(manager.PackageOffset, Image.size());
  EXPECT_EQ(v1.bodies, (std::vector<std::string>{"first"}));
  EXPECT_EQ(v2.bodies, (std::vector<std::string>{"screens"}));
  EXPECT_EQ(manager.Progress, 0) << "loading counts no progress";
}

// A second record of one kind would overwrite the first one's state, and the
// uninstaller written from it could not be read back.
TEST_F(ManagerLoad, RefusesAnInfoRecordThatRepeats) {
  struct Case {
    const char *name;
    std::vector<std::pair<uint32_t, std::string>> records;
    const char *named; // what the error names: the program image is 16
                       // bytes, the info count 4, a record header 5
  };
  // A record with body "a" takes 5 + 4 + 1 = 10 bytes and an empty one 9, counted from 16 + 4 =
  // 20. In the first case, 20 + 10 = 30. In the second, 20 + 10 + 10 = 40. In the third, 20 + 10 +
  // 9 = 39.
  const Case cases[] = {
      {"V1 twice in a row", {{1, "a"}, {1, "b"}}, "info record V1 at offset 30"},
      {"V2 twice apart", {{2, "s"}, {1, "a"}, {2, "t"}}, "info record V2 at offset 40"},
      {"V1 twice, the second empty", {{1, "a"}, {2, ""}, {1, ""}}, "info record V1 at offset 39"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PackageWriter writer;
    for (const auto &[number, payload] : c.records)
      writer.AddInfoRecord(number, Sized(payload));
    SizedInfoAction a1{"V1"}, a2{"V2"};
    // A fresh manager and fresh actions for each case keep bodies and state from an earlier case
    // out of the counts.
    TVxActionManager fresh{files, dialogs};
    a1.ActionManager(&fresh);
    a2.ActionManager(&fresh);
    fresh.FileName = WriteInstaller(writer);
    EXPECT_FALSE(fresh.LoadData());
    EXPECT_NE(fresh.PackageError.find(c.named), std::string::npos) << fresh.PackageError;
    EXPECT_NE(fresh.PackageError.find("repeats"), std::string::npos) << fresh.PackageError;
    EXPECT_LE(a1.bodies.size() + a2.bodies.size(), c.records.size() - 1)
        << "the repeated record is not read";
  }
}

TEST_F(ManagerLoad, StepCountFollowsTheLastInfoBodyDirectly) {
  PackageWriter writer;
  writer.AddInfoRecord(1, Sized("only"));
  manager.FileName = WriteInstaller(writer);

  ASSERT_TRUE(manager.LoadData());
  // 4 (info count) + 5 (record header) + 4 + 4 (body)
  EXPECT_EQ(manager.PackageHandle()->Position(), int64_t(Image.size() + 17));
  uint8_t stepCount[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(manager.ReadPackage(stepCount, 4), 4u);
  EXPECT_EQ(stepCount[0] | stepCount[1] | stepCount[2] | stepCount[3], 0);
}

TEST_F(ManagerLoad, FindsNoPackageWithoutAUsableTrailer) {
  struct Case {
    const char *name;
    std::string package;
    uint32_t trailer;
  };
  const std::string empty(8, '\0');
  // The file here is 16 + 8 + 4 = 28 bytes, so a trailer of 29 points just past its end.
  const Case cases[] = {
      {"trailer zero", empty, 0},
      {"trailer beyond the end", empty, uint32_t(Image.size() + 8 + 4 + 1)},
      {"trailer far beyond the end", empty, 0xFFFFFFFF},
  };
  for (const Case &c : cases) {
    SizedInfoAction action{"V1"};
    TVxActionManager fresh{files, dialogs};
    action.ActionManager(&fresh);
    fresh.FileName = WriteRaw(c.package, c.trailer);
    EXPECT_FALSE(fresh.LoadData()) << c.name;
    // A rejected trailer leaves the manager with no open package handle.
    EXPECT_FALSE(fresh.PackageHandle()) << c.name;
    EXPECT_TRUE(action.bodies.empty()) << c.name;
  }
}

TEST_F(ManagerLoad, FindsNoPackageInAMissingOrTinyFile) {
  manager.FileName = dir.PathOf("missing.run");
  EXPECT_FALSE(manager.LoadData());
  // Two bytes cannot even hold the four-byte trailer.
  dir.WriteFile("tiny.run", "ab");
  manager.FileName = dir.PathOf("tiny.run");
  EXPECT_FALSE(manager.LoadData());
  EXPECT_TRUE(v1.bodies.empty());
}

TEST_F(ManagerLoad, StopsAtARecordNoActionClaims) {
  PackageWriter writer;
  writer.AddInfoRecord(1, Sized("a"));
  writer.AddInfoRecord(7, Sized("unknown"));
  writer.AddInfoRecord(2, Sized("never reached"));
  manager.FileName = WriteInstaller(writer);

  // Record 7 is claimed by no action, so loading stops there with an error naming V7, and record 2
  // is never read.
  EXPECT_FALSE(manager.LoadData());
  EXPECT_NE(manager.PackageError.find("V7"), std::string::npos) << manager.PackageError;
  EXPECT_EQ(v1.bodies.size(), 1u);
  EXPECT_TRUE(v2.bodies.empty());
}

TEST_F(ManagerLoad, ReportsEveryTruncationOfThePackage) {
  PackageWriter writer;
  writer.AddInfoRecord(1, Sized("abc"));
  writer.AddInfoRecord(2, Sized(""));
  writer.AddInfoRecord(3, Sized("xy"));
  const PackageBody body = writer.Package();
  std::string package;
  for (const auto &part : body.Parts())
    package.append(part.bytes.begin(), part.bytes.end());

  // Every cut shorter than the whole package is tried. Only a cut that falls within the final four
  // step-count bytes still loads.
  for (size_t cut = 0; cut < package.size(); ++cut) {
    // The trailer still points at the package, which now ends early; the
    // step count of 0 at the end is the last thing cut.
    const std::string truncated = package.substr(0, cut);
    SizedInfoAction a1{"V1"}, a2{"V2"}, a3{"V3"};
    TVxActionManager fresh{files, dialogs};
    a1.ActionManager(&fresh);
    a2.ActionManager(&fresh);
    a3.ActionManager(&fresh);
    fresh.FileName = WriteRaw(truncated, uint32_t(Image.size()));
    const bool loaded = fresh.LoadData();
    // Only the step count may be missing: the info section is then whole.
    EXPECT_EQ(loaded, cut >= package.size() - 4) << "cut at " << cut;
    if (!loaded) {
      EXPECT_FALSE(fresh.PackageError.empty()) << "cut at " << cut;
    }
  }
}

TEST_F(ManagerLoad, AHugeInfoCountEndsAtTheEndOfThePackage) {
  // The header after the count is 'V' plus a four-byte record number (1), then the body, whose
  // length is 2, followed by "ok". Loading ends at the package's end with an error about record 2.
  std::string package = "\xFF\xFF\xFF\xFF"; // info count 0xFFFFFFFF
  package += "V";
  package += std::string("\x01\x00\x00\x00", 4);
  package += std::string("\x02\x00\x00\x00", 4) + "ok";
  manager.FileName = WriteRaw(package, uint32_t(Image.size()));

  EXPECT_FALSE(manager.LoadData());
  EXPECT_EQ(v1.bodies, (std::vector<std::string>{"ok"}));
  EXPECT_NE(manager.PackageError.find("header of info record 2"), std::string::npos)
      << manager.PackageError;
}

TEST_F(ManagerLoad, FileSizeIsZeroForAFileThatCannotBeOpened) {
  dir.WriteFile("five", "12345");
  EXPECT_EQ(manager.FileSize(dir.PathOf("five")), 5u);
  // A file that cannot be opened reports size 0 instead of an error.
  EXPECT_EQ(manager.FileSize(dir.PathOf("none")), 0u);
}

// Files named as the manager's stores, in the folder the program is started
// from, do not steer it: a key there could rewrite any line of the game.
TEST(ManagerStores, IgnoreFilesOfTheirNamesInTheCurrentFolder) {
  TempDir dir;
  dir.WriteFile("data.config", "[N6]\n2=OCEANIC\n");
  dir.WriteFile("data.ini", "[MANUAL]\nALL=1\n");
  // The manager loads its stores at construction, so the current folder is switched only around
  // that step.
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  PosixFileSystem files;
  FakeDialogs dialogs;
  TVxActionManager manager(files, dialogs);
  std::filesystem::current_path(previous);
  std::vector<std::string> sections;
  // Both stores list no sections, so neither file in the current folder was read.
  manager.DataConfig.ReadSections(sections);
  EXPECT_TRUE(sections.empty());
  manager.ManualSteps.ReadSections(sections);
  EXPECT_TRUE(sections.empty());
}

} // namespace
} // namespace kindrel
