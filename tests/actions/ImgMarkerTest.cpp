/*
 * Tests of WriteMetka, which adds a marker entry to a game archive, for the San Andreas, Vice City
 * and IV archive actions. The fixture binds all three actions to one manager over the real file
 * system, and gives the IV action the test key so it can read encrypted archives. Each test builds
 * an archive, calls WriteMetka, reads the archive back with the test reader and checks names,
 * offsets and sizes. Each test also checks that a second call, or a missing, locked or damaged
 * archive, returns false and leaves the bytes unchanged.
 */
#include "ImgInstallFixture.h"

#include "actions/archives/TVxActionGTAInstallIV.h"
#include "actions/archives/TVxActionGTAInstallSA.h"
#include "actions/archives/TVxActionGTAInstallVC.h"
#include "tests/support/ImgEncryption.h"

#include <filesystem>

namespace kindrel {
namespace {

// The marker entries: added once, never to an archive that has one, and
// never to a missing, locked or damaged archive.
class ImgMarker : public ImgInstallFixture {
protected:
  // Each action needs its manager before WriteMetka is called. The IV action also needs the key,
  // because one test writes an encrypted archive.
  ImgMarker() {
    sa.ActionManager(&manager);
    iv.ActionManager(&manager);
    iv.ImgArchiveKey(ImgEncryption::TestKey());
    vc.ActionManager(&manager);
  }
  std::string Img() const { return GamePath() + "models\\gta3.img"; }

  // Declared before the actions. Its file system and dialogs come from the base class, which is
  // built first.
  TVxActionManager manager{files, dialogs};
  TVxActionGTAInstallSA sa;
  TVxActionGTAInstallVC vc;
  TVxActionGTAInstallIV iv;
};

TEST_F(ImgMarker, SanAndreasAddsFwmDffOnce) {
  // "FWM.DFF" in upper case does not count as the San Andreas marker, so a lower-case "fwm.dff" is
  // still added (the IV check ignores case).
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 100)}, {"FWM.DFF", "other case"}});
  const std::string before = ReadGame("models/gta3.img");
  ASSERT_TRUE(sa.WriteMetka(Img()));
  const ImgReader::Archive after = ReadArchive(ImgVersion::SA);
  EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
  ASSERT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "FWM.DFF", "fwm.dff"}));
  // The marker takes the sector at the old end. For example, an 8192-byte file puts it at sector 4
  // and grows by one zeroed sector.
  EXPECT_EQ(after.entries[2].offset, before.size() / 2048);
  EXPECT_EQ(after.entries[2].data, std::string(2048, '\0'));
  EXPECT_EQ(ReadGame("models/gta3.img").size(), before.size() + 2048);

  const std::string marked = ReadGame("models/gta3.img");
  // A second call finds the marker, returns false and writes nothing.
  EXPECT_FALSE(sa.WriteMetka(Img()));
  EXPECT_EQ(ReadGame("models/gta3.img"), marked);
}

TEST_F(ImgMarker, SanAndreasMovesTheLowestEntryOnlyWhenLessThan32BytesAreLeft) {
  // 63 entries leave 24 bytes before the first data, 62 leave 56.
  for (const int count : {63, 62}) {
    SCOPED_TRACE(count);
    std::vector<ImgBuilder::Entry> entries;
    for (int i = 0; i < count; ++i)
      entries.push_back({"e" + std::to_string(i), Data(char('a' + i % 20), 100)});
    WriteArchive(ImgVersion::SA, entries);
    const size_t end = ReadGame("models/gta3.img").size() / 2048;
    ASSERT_TRUE(sa.WriteMetka(Img()));
    const ImgReader::Archive after = ReadArchive(ImgVersion::SA);
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    // A header of 8 bytes plus 32 per record gives 8 + 63 * 32 = 2024. That leaves 24 bytes, too
    // few for one more record, so entry 0 moves to the old end; with 62 entries it stays at sector
    // 1.
    EXPECT_EQ(after.entries[0].offset, count == 63 ? end : 1u);
    // Whether moved or not, entry 0's 100 bytes fill one 2048-byte sector, with 1948 zero bytes
    // after them.
    EXPECT_EQ(after.entries[0].data, Data('a', 100) + std::string(1948, '\0'));
    EXPECT_EQ(after.entries.back().name, "fwm.dff");
  }
}

TEST_F(ImgMarker, NothingIsAddedToAMissingLockedOrDamagedArchive) {
  EXPECT_FALSE(sa.WriteMetka(Img())) << "missing";
  EXPECT_FALSE(vc.WriteMetka(Img())) << "missing";
  EXPECT_FALSE(iv.WriteMetka(Img())) << "missing";
  EXPECT_FALSE(dir.Exists("game/models/gta3.img"));

  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}});
  const std::string before = ReadGame("models/gta3.img");
  {
    // An open handle with no sharing keeps WriteMetka from opening the file. The handle is closed
    // when this block ends.
    auto holder = files.OpenReadWrite(Img(), ShareMode::None);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(sa.WriteMetka(Img())) << "held by another handle";
  }
  EXPECT_EQ(ReadGame("models/gta3.img"), before);

  std::string damaged = before;
  // Sets the entry count at byte 4 to 1000, so the directory would reach past the end of the file.
  ImgBuilder::PutU32(damaged, 4, 1000);
  WriteGame("models/gta3.img", damaged);
  EXPECT_FALSE(sa.WriteMetka(Img())) << "entry count past the end";
  EXPECT_EQ(ReadGame("models/gta3.img"), damaged);
}

TEST_F(ImgMarker, ViceCityAddsFwmLblToTheDirectory) {
  WriteArchive(ImgVersion::VC, {{"a.dff", Data('A', 3000)}});
  const std::string img = ReadGame("models/gta3.img");
  ASSERT_TRUE(vc.WriteMetka(Img()));
  const ImgReader::Archive after = ReadArchive(ImgVersion::VC);
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "fwm.lbl"}));
  EXPECT_EQ(after.entries[1].offset, img.size() / 2048);
  EXPECT_EQ(after.entries[1].sectors, 1u);
  EXPECT_EQ(ReadGame("models/gta3.img"), img + std::string(2048, '\0'));
  EXPECT_FALSE(vc.WriteMetka(Img()));
  // Two 32-byte records: a.dff and the marker, with nothing added by the second call.
  EXPECT_EQ(ReadGame("models/gta3.dir").size(), 64u);

  {
    auto holder = files.OpenReadWrite(GamePath() + "models\\gta3.dir", ShareMode::None);
    EXPECT_FALSE(vc.WriteMetka(Img())) << "a locked directory";
  }
  // With the directory gone, the call must fail without touching the image file.
  std::filesystem::remove(dir.PathOf("game/models/gta3.dir"));
  const std::string marked = ReadGame("models/gta3.img");
  EXPECT_FALSE(vc.WriteMetka(Img())) << "no directory";
  EXPECT_EQ(ReadGame("models/gta3.img"), marked);
}

TEST_F(ImgMarker, GtaIvAddsLabelFwAndDecryptsFirst) {
  WriteArchive(ImgVersion::IV, {{"a.wdr", Data('A', 100)}}, true);
  ASSERT_TRUE(iv.WriteMetka(Img()));
  const std::string file = ReadGame("models/gta3.img");
  const ImgReader::Archive after = ImgReader::ReadIV(file);
  EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
  ASSERT_EQ(after.Names(), (std::vector<std::string>{"a.wdr", "label.fw"}));
  const ImgReader::Entry &marker = after.entries[1];
  EXPECT_EQ(marker.resourceFlags, 2048u);
  EXPECT_EQ(marker.resourceType, 3u);
  EXPECT_EQ(marker.sectors, 1u);
  EXPECT_EQ(marker.paddingFlags, 0u);
  EXPECT_EQ(marker.offset, file.size() / 2048 - 1);
  // 5 + 2038 + 5 = 2048: "Label" at both ends of one zeroed sector.
  EXPECT_EQ(marker.data, "Label" + std::string(2038, '\0') + "Label");
  // Two 16-byte entries plus the names "a.wdr" and "label.fw" with their terminators (6 + 9 bytes)
  // give 47.
  EXPECT_EQ(after.tableSize, 2u * 16 + 6 + 9);

  // Any letter case counts as present.
  WriteArchive(ImgVersion::IV, {{"a.wdr", "a"}, {"LABEL.FW", "x"}});
  const std::string marked = ReadGame("models/gta3.img");
  EXPECT_FALSE(iv.WriteMetka(Img()));
  EXPECT_EQ(ReadGame("models/gta3.img"), marked);
}

TEST_F(ImgMarker, GtaIvMovesTheLowestEntryWhenTheTablesWouldReachIt) {
  // The marker needs 9 + 20 + TableSize + 16 bytes below the first data at
  // 2048: a TableSize of 2003 fits exactly, 2004 does not.
  for (const uint32_t tableSize : {2003u, 2004u}) {
    SCOPED_TRACE(tableSize);
    WriteGame("models/gta3.img", ImgBuilder::IV({{"a.wdr", Data('A', 100)}}, tableSize, 1));
    ASSERT_TRUE(iv.WriteMetka(Img()));
    const std::string file = ReadGame("models/gta3.img");
    const ImgReader::Archive after = ImgReader::ReadIV(file);
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    const bool moved = tableSize == 2004;
    // The file holds the header sector and entry 0's one sector, so a moved entry goes to the old
    // end, sector 2.
    EXPECT_EQ(after.entries[0].offset, moved ? 2u : 1u);
    EXPECT_EQ(after.entries[0].data, Data('A', 100) + std::string(1948, '\0'));
    if (moved) {
      // The sector it left is cleared.
      EXPECT_EQ(file.substr(2048, 2048), std::string(2048, '\0'));
    }
  }
}

} // namespace
} // namespace kindrel
