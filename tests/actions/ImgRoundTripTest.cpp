#include "ImgInstallFixture.h"

#include "tests/support/ImgEncryption.h"

#include <filesystem>

namespace kindrel {
namespace {

using ImgTestBodies::Item;
using Contents = std::multimap<std::string, std::string>;
using Steps = std::vector<std::pair<int, PackageBody>>;

class ImgRoundTrip : public ImgInstallFixture {
protected:
  RunOptions Options(ImgVersion version) const {
    RunOptions options;
    options.version = version;
    options.key = ImgEncryption::TestKey();
    return options;
  }

  // Installs, checks that the archive changed, uninstalls and checks that
  // every archive file is byte for byte what it was.
  void RoundTrip(ImgVersion version, const Steps &steps) {
    const auto before = ArchiveFiles();
    const auto installed = Install(Installer(steps), Options(version));
    ASSERT_TRUE(installed.complete) << installed.packageError;
    ASSERT_FALSE(installed.rolledBack);
    ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text;
    ASSERT_FALSE(SameFiles(ArchiveFiles(), before)) << "the mod changes the archive";
    const auto removed = Uninstall(Options(version));
    ASSERT_TRUE(removed.complete) << removed.packageError;
    EXPECT_FALSE(removed.rolledBack);
    EXPECT_TRUE(SameFiles(ArchiveFiles(), before));
  }
};

struct VersionCase {
  const char *label;
  ImgVersion version;
  bool encrypted;
};

const VersionCase Versions[] = {
    {"VC", ImgVersion::VC, false},
    {"SA", ImgVersion::SA, false},
    {"IV", ImgVersion::IV, false},
    {"IV encrypted", ImgVersion::IV, true},
};

std::string Padded(const std::string &data, size_t sectors) {
  std::string padded = data;
  padded.resize(sectors * 2048, '\0');
  return padded;
}

// One mod of every kind of change: a replacement that fits, one that has
// to move, two new entries (one empty), a removal and a removal of an entry
// that is not there. Install changes exactly those; the uninstaller gives
// the archive back byte for byte (an encrypted one encrypted again).
TEST_F(ImgRoundTrip, InstallThenUninstallGivesBackEveryArchiveByteForByte) {
  for (const VersionCase &c : Versions) {
    SCOPED_TRACE(c.label);
    dialogs.boxes.clear();
    WriteGame("gta_sa.exe", "exe");
    const std::vector<ImgBuilder::Entry> entries = {{"landstal.dff", Data('L', 3000)},
                                                    {"oceanic.dff", Data('O', 5000)},
                                                    {"oceanic.txd", Data('T', 2048)},
                                                    {"remove.me", Data('R', 100)}};
    WriteArchive(c.version, entries, c.encrypted);
    const auto before = ArchiveFiles();
    const uint32_t oldEnd = uint32_t(before.at("models/gta3.img").size() / 2048);

    const std::string a = GameArchive;
    const std::string installer = Installer({
        {3, ImgTestBodies::Install({{a, "oceanic.dff", Data('o', 6000)},
                                    {a, "oceanic.txd", Data('t', 4097)},
                                    {a, "bravura.dff", Data('B', 10000)},
                                    {a, "empty.dff", ""}})},
        {4, ImgTestBodies::Delete({{a, "remove.me", ""}, {a, "missing.dff", ""}})},
    });
    const auto installed = Install(installer, Options(c.version));
    ASSERT_TRUE(installed.complete) << installed.packageError;
    EXPECT_FALSE(installed.rolledBack);
    EXPECT_TRUE(dialogs.boxes.empty());

    const ImgReader::Archive after = ReadArchive(c.version);
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    const Contents expectedAfter = {
        {"landstal.dff", Padded(Data('L', 3000), 2)},
        {"oceanic.dff", Padded(Data('o', 6000), 3)}, // in place, in its 3 sectors
        {"oceanic.txd", Padded(Data('t', 4097), 3)}, // moved to the end
        {"bravura.dff", Padded(Data('B', 10000), 5)},
        {"empty.dff", ""},
    };
    EXPECT_EQ(after.Contents(), expectedAfter);
    ASSERT_NE(after.Find("oceanic.txd"), nullptr);
    EXPECT_GE(after.Find("oceanic.txd")->offset, oldEnd) << "moved replacement goes to the end";
    EXPECT_LT(after.Find("oceanic.dff")->offset, oldEnd) << "fitting replacement stays";

    const auto removed = Uninstall(Options(c.version));
    ASSERT_TRUE(removed.complete) << removed.packageError;
    EXPECT_FALSE(removed.rolledBack);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(SameFiles(ArchiveFiles(), before));
  }
}

// Entries changed twice in one step, several steps on one archive, and
// additions that have to move the lowest entries out of the growing
// directory or tables first.
TEST_F(ImgRoundTrip, RepeatedEntriesAndEntriesMovedForRoomAreUndoneByteForByte) {
  const std::string a = GameArchive;
  struct Scenario {
    const char *label;
    Steps steps;
  };
  const Scenario scenarios[] = {
      {"the same entries twice in one step",
       {{3, ImgTestBodies::Install({{a, "new.dff", Data('n', 100)},
                                    {a, "new.dff", Data('N', 7000)}, // grows: moves
                                    {a, "e1.dff", Data('x', 50)},    // in place
                                    {a, "E1.DFF", Data('y', 9000)},  // IV: the same entry
                                    {a, "e1.dff", Data('z', 10)}})}}},
      {"several steps on one archive",
       {{3, ImgTestBodies::Install({{a, "b1.dff", Data('b', 3000)}, {a, "e2.dff", "short"}})},
        {4, ImgTestBodies::Delete({{a, "e3.dff", ""}, {a, "b1.dff", ""}})},
        {3, ImgTestBodies::Install({{a, "e3.dff", Data('3', 2500)}, {a, "b2.dff", ""}})}}},
      {"additions that move entries for room",
       {{3, ImgTestBodies::Install({{a, "room1.dff", Data('r', 3000)},
                                    {a, "room2.dff", Data('s', 10)},
                                    {a, "room3.dff", Data('t', 5000)},
                                    {a, "room4.dff", ""}})}}},
  };
  for (const VersionCase &c : Versions) {
    for (const Scenario &s : scenarios) {
      SCOPED_TRACE(std::string(c.label) + ": " + s.label);
      dialogs.boxes.clear();
      WriteGame("gta_sa.exe", "exe");
      // 63 small entries: the San Andreas directory then ends 24 bytes
      // before the first data, and the IV tables are sized to end 10 bytes
      // before it, so every addition moves the lowest entry first.
      std::vector<ImgBuilder::Entry> entries;
      for (int i = 0; i < 63; ++i)
        entries.push_back({"e" + std::to_string(i) + ".dff", Data(char('a' + i % 20), 700)});
      if (c.version == ImgVersion::IV) {
        const std::string plain = ImgBuilder::IV(entries, 2048 - 20 - 10, 1);
        WriteGame("models/gta3.img",
                  c.encrypted ? ImgEncryption::EncryptIV(plain, ImgEncryption::TestKey()) : plain);
      } else {
        WriteArchive(c.version, entries);
      }
      RoundTrip(c.version, s.steps);
      if (c.version != ImgVersion::VC && std::string(s.label).starts_with("additions")) {
        // The scenario is only worth its name if entries did move.
        const auto moved = Install(Installer(s.steps), Options(c.version));
        ASSERT_TRUE(moved.complete);
        EXPECT_NE(ReadArchive(c.version).entries[0].offset, 1u) << "the lowest entry moved";
      }
    }
  }
}

// Entries larger than the 1 MiB copy buffer are saved and put back in
// pieces, and come back whole.
TEST_F(ImgRoundTrip, EntriesLargerThanTheCopyBufferComeBackWhole) {
  const size_t big = 3 * 1024 * 1024 + 5000;
  const std::string a = GameArchive;
  for (const VersionCase &c : Versions) {
    SCOPED_TRACE(c.label);
    dialogs.boxes.clear();
    WriteGame("gta_sa.exe", "exe");
    WriteArchive(c.version, {{"small.dff", Data('s', 100)}, {"big.dff", Data('B', big)}},
                 c.encrypted);
    RoundTrip(c.version, {{3, ImgTestBodies::Install({{a, "big.dff", Data('b', big - 3000)},
                                                      {a, "small.dff", Data('S', big)}})},
                          {4, ImgTestBodies::Delete({{a, "big.dff", ""}})}});
  }
}

// An entry whose data reaches past the end of the data file (a download cut
// short, say) makes the archive damaged for either kind of step: the box
// names the archive and the entry, and the rollback leaves it as it was.
TEST_F(ImgRoundTrip, AnEntryPastTheEndOfTheDataMakesTheArchiveDamaged) {
  const std::string a = GameArchive;
  const std::pair<const char *, Steps> steps[] = {
      {"install", {{3, ImgTestBodies::Install({{a, "new.dff", "n"}})}}},
      {"delete", {{4, ImgTestBodies::Delete({{a, "first.dff", ""}})}}},
  };
  for (const VersionCase &c : Versions) {
    for (const auto &[kind, step] : steps) {
      SCOPED_TRACE(std::string(c.label) + " " + kind);
      dialogs.boxes.clear();
      std::filesystem::remove_all(dir.PathOf("game"));
      WriteGame("gta_sa.exe", "exe");
      WriteArchive(c.version, {{"first.dff", Data('F', 3000)}, {"last.dff", Data('L', 3000)}},
                   c.encrypted);
      // The last entry loses its second sector.
      std::filesystem::resize_file(dir.PathOf("game/models/gta3.img"),
                                   std::filesystem::file_size(dir.PathOf("game/models/gta3.img")) -
                                       2048);
      const auto before = GameFiles();
      const auto outcome = Install(Installer(step), Options(c.version));
      EXPECT_TRUE(outcome.rolledBack);
      EXPECT_TRUE(SameFiles(GameFiles(), before));
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_NE(dialogs.boxes[0].text.find(
                    "Error code - 1392\nmodels\\gta3.img: the data of entry \"last.dff\" lies "
                    "past the end of the file"),
                std::string::npos)
          << dialogs.boxes[0].text;
    }
  }
}

} // namespace
} // namespace kindrel
