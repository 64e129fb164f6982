#include "ImgInstallFixture.h"

#include "tests/support/ImgEncryption.h"

#include <algorithm>

namespace kindrel {
namespace {

using Contents = std::multimap<std::string, std::string>;

// Two mods that change different entries of one archive, installed A then
// B and removed in either order. Removed last first, each undo finds the
// archive as its change left it and puts the bytes back. Removed first
// first, A's undo finds B's changes on top of its own and puts its entries
// back by name instead; B's entries stay, and in the end the archive holds
// its former entries and data and is no longer than its former length or
// what its entries need.
class ImgTwoMods : public ImgInstallFixture {
protected:
  struct VersionCase {
    const char *label;
    ImgVersion version;
    bool encrypted;
  };

  RunOptions Options(ImgVersion version, const char *uninstaller) const {
    RunOptions options;
    options.version = version;
    options.key = ImgEncryption::TestKey();
    options.uninstallerName = uninstaller;
    return options;
  }

  // Writes the archive; its entries as a plain reading gives them.
  Contents WriteOriginal(const VersionCase &c) {
    WriteGame("gta_sa.exe", "exe");
    // The San Andreas directory ends 24 bytes before the first data and the
    // IV tables 10 bytes before it: every addition moves entries for room.
    std::vector<ImgBuilder::Entry> entries;
    for (int i = 0; i < 63; ++i)
      entries.push_back({"e" + std::to_string(i) + ".dff", Data(char('a' + i % 20), 700 + i)});
    if (c.version == ImgVersion::IV) {
      const std::string plain = ImgBuilder::IV(entries, 2048 - 20 - 10, 1);
      WriteGame("models/gta3.img",
                c.encrypted ? ImgEncryption::EncryptIV(plain, ImgEncryption::TestKey()) : plain);
      return ImgReader::ReadIV(plain).Contents();
    }
    WriteArchive(c.version, entries);
    return ReadArchive(c.version).Contents();
  }

  // Where the archive's tables and entries end, in bytes.
  static uint64_t LiveEnd(ImgVersion version, const ImgReader::Archive &archive) {
    uint64_t end = version == ImgVersion::SA   ? 8 + 32 * uint64_t(archive.entryCount)
                   : version == ImgVersion::IV ? 20 + uint64_t(archive.tableSize)
                                               : 0;
    for (const ImgReader::Entry &entry : archive.entries) {
      if (entry.sectors != 0)
        end = std::max(end, (uint64_t(entry.offset) + entry.sectors) * 2048);
    }
    return end;
  }

  std::string installerA_;
  std::string installerB_;

  void WriteMods() {
    const std::string a = GameArchive;
    PackageWriter modA = ModPackage();
    modA.AddStepRecord(3, ImgTestBodies::Install({{a, "e1.dff", Data('1', 500)},  // in place
                                                  {a, "e2.dff", Data('2', 9000)}, // moved
                                                  {a, "a_new.dff", Data('A', 3000)}}));
    modA.AddStepRecord(4, ImgTestBodies::Delete({{a, "e3.dff", ""}}));
    installerA_ = WriteInstaller(modA, "a.run");
    PackageWriter modB = ModPackage();
    modB.AddStepRecord(3, ImgTestBodies::Install({{a, "e4.dff", Data('4', 300)},
                                                  {a, "e5.dff", Data('5', 7000)},
                                                  {a, "b_new.dff", Data('B', 5000)}}));
    modB.AddStepRecord(4, ImgTestBodies::Delete({{a, "e6.dff", ""}}));
    installerB_ = WriteInstaller(modB, "b.run");
  }
};

TEST_F(ImgTwoMods, EitherOrderOfRemovalGivesBackTheEntries) {
  const VersionCase versions[] = {
      {"VC", ImgVersion::VC, false},
      {"SA", ImgVersion::SA, false},
      {"IV", ImgVersion::IV, false},
      {"IV encrypted", ImgVersion::IV, true},
  };
  WriteMods();
  for (const VersionCase &c : versions) {
    for (const bool firstFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (firstFirst ? ", A removed first" : ", B removed first"));
      dialogs.boxes.clear();
      const Contents before = WriteOriginal(c);
      const auto original = ArchiveFiles();
      const uint64_t originalLength = original.at("models/gta3.img").size();

      ASSERT_TRUE(Install(installerA_, Options(c.version, "Uninstall a.run")).complete);
      const Contents withA = ReadArchive(c.version).Contents();
      ASSERT_TRUE(Install(installerB_, Options(c.version, "Uninstall b.run")).complete);
      const Contents withBoth = ReadArchive(c.version).Contents();
      ASSERT_TRUE(dialogs.boxes.empty());
      EXPECT_EQ(withBoth.count("a_new.dff"), 1u);
      EXPECT_EQ(withBoth.count("b_new.dff"), 1u);

      if (firstFirst) {
        ASSERT_TRUE(Uninstall(Options(c.version, "Uninstall a.run")).complete);
        const ImgReader::Archive onlyB = ReadArchive(c.version);
        EXPECT_TRUE(onlyB.problems.empty()) << testing::PrintToString(onlyB.problems);
        // B's entries as B left them, A's gone or as they were before A.
        Contents expected = withBoth;
        for (const char *name : {"e1.dff", "e2.dff", "e3.dff"}) {
          expected.erase(name);
          expected.insert(*before.find(name));
        }
        expected.erase("a_new.dff");
        EXPECT_EQ(onlyB.Contents(), expected);

        ASSERT_TRUE(Uninstall(Options(c.version, "Uninstall b.run")).complete);
        const ImgReader::Archive after = ReadArchive(c.version);
        EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
        EXPECT_EQ(after.Contents(), before);
        EXPECT_LE(ReadGame("models/gta3.img").size(),
                  std::max(originalLength, LiveEnd(c.version, after)))
            << "no longer than the archive was or its entries need";
        EXPECT_GE(ReadGame("models/gta3.img").size(), LiveEnd(c.version, after));
      } else {
        ASSERT_TRUE(Uninstall(Options(c.version, "Uninstall b.run")).complete);
        EXPECT_EQ(ReadArchive(c.version).Contents(), withA);
        ASSERT_TRUE(Uninstall(Options(c.version, "Uninstall a.run")).complete);
        EXPECT_TRUE(SameFiles(ArchiveFiles(), original));
      }
      EXPECT_TRUE(dialogs.boxes.empty());
    }
  }
}

} // namespace
} // namespace kindrel
