#include "ImgInstallFixture.h"

#include "actions/archives/ImgCipher.h"
#include "actions/archives/TVxActionGTAInstallIV.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using ImgTestBodies::Item;

// The GTA IV actions: tables at the start of the file, names compared
// without regard to case, and archives that may be stored encrypted.
class ArchiveIV : public ImgInstallFixture {
protected:
  void SetUp() override { WriteGame("GTAIV.exe", "exe"); }

  RunOptions Options() const {
    RunOptions options;
    options.version = ImgVersion::IV;
    options.key = ImgEncryption::TestKey();
    return options;
  }
  Outcome Run(const std::vector<std::pair<int, PackageBody>> &steps) {
    return Install(Installer(steps), Options());
  }
  static Item Put(const std::string &entry, const std::string &data = {}) {
    return {GameArchive, entry, data};
  }
  ImgReader::Archive ReadIV() const { return ReadArchive(ImgVersion::IV); }
};

TEST_F(ArchiveIV, TheKeyDecryptsHeaderAndTablesAsTheTestsEncryptThem) {
  // FIPS-197 C.3: one AES-256 encryption of the block with this key.
  ImgCipher::Key key;
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = uint8_t(i);
  const std::string plainBlock("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff",
                               16);
  const std::string cipher = ImgEncryption::Encrypt(key, plainBlock, 1);
  EXPECT_EQ(cipher,
            std::string("\x8e\xa2\xb7\xca\x51\x67\x45\xbf\xea\xfc\x49\x90\x4b\x49\x60\x89", 16));
  std::string block = ImgEncryption::Encrypt(key, plainBlock, 16);
  ImgCipher::Decrypt(key, reinterpret_cast<uint8_t *>(block.data()), block.size(), 16);
  EXPECT_EQ(block, plainBlock);
}

TEST_F(ArchiveIV, DecryptionHappensOnceAndLeavesAPlainArchiveAlone) {
  const std::string plain = ImgBuilder::IV({{"a.wdr", Data('A', 100)}, {"b.wtd", "b"}});
  WriteGame("models/gta3.img", ImgEncryption::EncryptIV(plain, ImgEncryption::TestKey()));
  TVxActionManager manager(files, dialogs);
  TVxActionGTAInstallIV action;
  action.ActionManager(&manager);
  action.ImgArchiveKey(ImgEncryption::TestKey());
  const std::string path = GamePath() + "models\\gta3.img";
  ASSERT_TRUE(action.DecryptIMG(path));
  EXPECT_EQ(ReadGame("models/gta3.img"), plain) << "header and tables decrypted in place";
  ASSERT_TRUE(action.DecryptIMG(path));
  EXPECT_EQ(ReadGame("models/gta3.img"), plain) << "a plain archive is not decrypted again";
}

// A failing step rolls the decryption back with everything else: the
// archive is encrypted again byte for byte. Without an uninstaller the
// failing item is skipped and the archive stays plain for good.
TEST_F(ArchiveIV, AnEncryptedArchiveIsEncryptedAgainWhenTheStepFails) {
  const std::vector<ImgBuilder::Entry> entries = {{"a.wdr", Data('A', 3000)}};
  for (const bool uninstaller : {true, false}) {
    SCOPED_TRACE(uninstaller);
    dialogs.boxes.clear();
    WriteArchive(ImgVersion::IV, entries, true);
    const std::string encrypted = ReadGame("models/gta3.img");
    RunOptions options = Options();
    options.uninstaller = uninstaller;
    // The second item's path is refused after the archive was decrypted.
    const auto outcome = Install(
        Installer({{3, ImgTestBodies::Install({Put("b.wdr", "b"), {"..\\x.img", "c.wdr", "c"}})}}),
        options);
    EXPECT_EQ(outcome.rolledBack, uninstaller);
    if (uninstaller) {
      EXPECT_TRUE(SameBytes(ReadGame("models/gta3.img"), encrypted));
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text, "Unable to complete import in IMG archive!\nThe file name "
                                       "is not valid. Error code - 123\n..\\x.img");
    } else {
      EXPECT_EQ(ImgReader::U32(ReadGame("models/gta3.img"), 0), 0xA94E2A52u) << "plain on disk";
      EXPECT_EQ(ReadIV().Names(), (std::vector<std::string>{"a.wdr", "b.wdr"}));
      EXPECT_TRUE(dialogs.boxes.empty());
    }
  }
}

// While an uninstaller is written, an archive that does not decrypt fails
// the install with the decryption box naming it, and the rollback follows.
// Without one the run is only marked failed, and later steps still run.
TEST_F(ArchiveIV, AnArchiveThatDoesNotDecryptIsLeftUntouchedAndTheRunFails) {
  for (const bool uninstaller : {true, false}) {
    for (const bool withKey : {true, false}) {
      SCOPED_TRACE(std::string(uninstaller ? "uninstaller" : "none") + (withKey ? " key" : ""));
      dialogs.boxes.clear();
      std::filesystem::remove(dir.PathOf("game/after.txt"));
      WriteArchive(ImgVersion::IV, {{"a.wdr", "a"}});
      ImgEncryption::Key wrong = ImgEncryption::TestKey();
      wrong[0] ^= 1;
      const std::string encrypted =
          ImgEncryption::EncryptIV(ReadGame("models/gta3.img"), ImgEncryption::TestKey());
      WriteGame("models/gta3.img", encrypted);
      RunOptions options = Options();
      options.uninstaller = uninstaller;
      options.key = withKey ? std::optional<ImgCipher::Key>(wrong) : std::nullopt;
      const auto outcome =
          Install(Installer({{3, ImgTestBodies::Install({Put("b.wdr", "b"), Put("c.wdr", "c")})},
                             {1, TestBodies::Copy({{"after.txt", "after"}})}}),
                  options);
      EXPECT_EQ(ReadGame("models/gta3.img"), encrypted);
      EXPECT_TRUE(outcome.rolledBack);
      EXPECT_FALSE(outcome.actionFailed);
      EXPECT_FALSE(outcome.selfDelete);
      EXPECT_EQ(outcome.errorEvents, 1);
      EXPECT_EQ(dir.Exists("game/after.txt"), !uninstaller);
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].caption, "Error!");
      if (uninstaller) {
        EXPECT_EQ(dialogs.boxes[0].text, "Unable to decrypt IMG Archive!\nmodels\\gta3.img");
        EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error);
      } else {
        EXPECT_EQ(dialogs.boxes[0].text, "Unable to decrypt IMG Archive!");
        EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::None);
      }
    }
  }
}

TEST_F(ArchiveIV, NamesIgnoreCaseAndEntriesCarryTheirResourceFields) {
  WriteArchive(ImgVersion::IV,
               {{"oceanic.wdr", Data('O', 3000), ImgBuilder::Auto, ImgBuilder::Auto, 110}});
  const std::string flags = std::string(8, 'h') + "\x78\x56\x34\x12";
  ASSERT_TRUE(Run({{3, ImgTestBodies::Install({
                           Put("OCEANIC.WDR", flags + "model"),
                           Put("short.wtd", "0123456789"), // shorter than 12 bytes
                           Put("x.wft", Data('f', 5000)),
                           Put("x.WDR", "upper-case extension"),
                           Put("x.unknown", "?"),
                           Put("noextension", "?"),
                       })}})
                  .complete);
  const ImgReader::Archive after = ReadIV();
  EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
  struct Expected {
    std::string name;
    uint32_t flags;
    uint32_t type;
    uint32_t sectors;
    uint16_t padding;
  };
  const Expected expected[] = {
      {"oceanic.wdr", 0x12345678, 110, 1, uint16_t(0x2000 + 2048 - 17)}, // name kept as stored
      {"short.wtd", 0x3938, 8, 1, uint16_t(0x2000 + 2038)},
      {"x.wft", uint32_t(ImgReader::U32(Data('f', 5000), 8)), 112, 3, uint16_t(0x2000 + 1144)},
      {"x.WDR", ImgReader::U32("upper-case extension", 8), 0, 1, uint16_t(0x2000 + 2028)},
      {"x.unknown", 0, 0, 1, uint16_t(0x2000 + 2047)},
      {"noextension", 0, 0, 1, uint16_t(0x2000 + 2047)},
  };
  ASSERT_EQ(after.entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(after.entries[i].name, expected[i].name);
    EXPECT_EQ(after.entries[i].resourceFlags, expected[i].flags);
    EXPECT_EQ(after.entries[i].resourceType, expected[i].type);
    EXPECT_EQ(after.entries[i].sectors, expected[i].sectors);
    EXPECT_EQ(after.entries[i].paddingFlags, expected[i].padding);
  }
  EXPECT_EQ(after.tableSize, 6u * 16 + 12 + 10 + 6 + 6 + 10 + 12);
}

TEST_F(ArchiveIV, TheFirstDataIsMovedWhenItStartsAtTheNeededSize) {
  // The tables grow by a record and the new name with its terminator:
  // 20 + TableSize + 16 + 6 bytes for "b.wdr". The only entry's data starts
  // at 2048; with TableSize 2007 the tables would reach byte 2048.
  for (const uint32_t tableSize : {2007u, 2006u}) {
    SCOPED_TRACE(tableSize);
    const std::string plain = ImgBuilder::IV({{"a.wdr", Data('A', 100)}}, tableSize, 1);
    WriteGame("models/gta3.img", plain);
    ASSERT_TRUE(Run({{3, ImgTestBodies::Install({Put("b.wdr", "b")})}}).complete);
    const ImgReader::Archive after = ReadIV();
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    EXPECT_EQ(after.entries[0].offset, tableSize == 2007 ? 2u : 1u);
    EXPECT_EQ(after.entries[0].data, Data('A', 100) + std::string(1948, '\0'));
    EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.wdr", "b.wdr"}));
  }
}

// Room for a new entry is what the grown tables take, no more: the entry
// table is part of TableSize and is not counted a second time. With 500
// entries that would be 8000 bytes more, and four entries that are not in
// the way would move.
TEST_F(ArchiveIV, OnlyEntriesInTheWayOfTheGrownTablesAreMoved) {
  std::vector<ImgBuilder::Entry> entries;
  for (int i = 0; i < 500; ++i)
    entries.push_back({"e" + std::to_string(1000 + i) + ".wdr", Data(char('a' + i % 20), 100)});
  struct Case {
    uint32_t tableSize; // the tables end at 20 + tableSize
    size_t moved;       // entries that had to go to the end
  };
  // The data starts at 14336 (sector 7), one sector per entry; "new.wdr"
  // adds 16 + 8 bytes to the tables.
  const Case cases[] = {
      {500 * 16 + 500 * 10, 0}, // the names end the tables: 13020
      {14336 - 20 - 24, 0},     // the grown tables end where the data begins
      {14336 - 20 - 24 + 1, 1}, // one byte more: the first entry is in the way
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tableSize);
    const std::string plain = ImgBuilder::IV(entries, c.tableSize, 7);
    WriteGame("models/gta3.img", plain);
    const ImgReader::Archive before = ReadIV();
    ASSERT_EQ(before.entries[0].offset, 7u);
    std::filesystem::remove(dir.PathOf("game/Fennwick/Uninstall mod.run"));
    ASSERT_TRUE(Run({{3, ImgTestBodies::Install({Put("new.wdr", "x")})}}).complete);
    const ImgReader::Archive after = ReadIV();
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    size_t moved = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(after.entries[i].data, before.entries[i].data);
      moved += after.entries[i].offset != before.entries[i].offset ? 1 : 0;
    }
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(after.Names().back(), "new.wdr");
  }
}

TEST_F(ArchiveIV, RemovalsRewriteTheTablesAndTheUninstallerRestoresTheNames) {
  WriteArchive(ImgVersion::IV,
               {{"a.wdr", Data('A', 10)}, {"Oceanic.wdr", Data('O', 3000)}, {"c.wtd", "c"}}, true);
  const std::string encrypted = ReadGame("models/gta3.img");
  ASSERT_TRUE(Run({{4, ImgTestBodies::Delete({Put("OCEANIC.WDR"), Put("a.wdr")})}}).complete);
  ImgReader::Archive after = ReadIV();
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"c.wtd"}));
  EXPECT_EQ(after.tableSize, 16u + 6);

  ASSERT_TRUE(Uninstall(Options()).complete);
  EXPECT_TRUE(SameBytes(ReadGame("models/gta3.img"), encrypted)) << "encrypted again";

  std::filesystem::remove(dir.PathOf("game/Fennwick/Uninstall mod.run"));
  ASSERT_TRUE(
      Run({{4, ImgTestBodies::Delete({Put("c.wtd"), Put("oceanic.WDR"), Put("A.wdr")})}}).complete);
  after = ReadIV();
  EXPECT_EQ(after.entryCount, 0u);
  EXPECT_EQ(after.tableSize, 0u);
}

TEST_F(ArchiveIV, TablesThatDoNotFitTheirCountsAreADamagedArchive) {
  struct Case {
    size_t at; // field to overwrite
    uint32_t value;
    bool u16;
    std::string detail;
  };
  const Case cases[] = {
      {12, 100000, false, "models\\gta3.img: table size 100000 exceeds the file size"},
      {57, 'x', false, "models\\gta3.img: the name table holds fewer names than its 2 entries"},
      {8, 1000, false, "models\\gta3.img: entry count 1000 exceeds the table size"},
      {16, 20, true, "models\\gta3.img: entry size 20 instead of 16"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.detail);
    dialogs.boxes.clear();
    // Two entries whose names fill the tables exactly.
    std::string archive = ImgBuilder::IV({{"a.wdr", "a"}, {"b.wdr", "b"}});
    if (c.value == 'x')
      archive[c.at] = 'x'; // the first name's terminator; the second follows late
    else if (c.u16)
      ImgBuilder::PutU16(archive, c.at, uint16_t(c.value));
    else
      ImgBuilder::PutU32(archive, c.at, c.value);
    WriteGame("models/gta3.img", archive);
    std::filesystem::remove(dir.PathOf("game/Fennwick/Uninstall mod.run"));
    const auto outcome = Run({{3, ImgTestBodies::Install({Put("c.wdr", "c")})}});
    EXPECT_TRUE(outcome.rolledBack);
    EXPECT_EQ(ReadGame("models/gta3.img"), archive);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "Unable to complete import in IMG archive!\nError code - 1392\n" + c.detail);
  }
}

TEST_F(ArchiveIV, TheDeleteActionFailsOnAnArchiveThatDoesNotDecrypt) {
  for (const bool uninstaller : {false, true}) {
    SCOPED_TRACE(uninstaller);
    dialogs.boxes.clear();
    WriteArchive(ImgVersion::IV, {{"a.wdr", "a"}}, true);
    const std::string encrypted = ReadGame("models/gta3.img");
    RunOptions options = Options();
    options.key.reset();
    options.uninstaller = uninstaller;
    const auto outcome = Install(Installer({{4, ImgTestBodies::Delete({Put("a.wdr")})}}), options);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.rolledBack, uninstaller);
    EXPECT_EQ(ReadGame("models/gta3.img"), encrypted);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              uninstaller ? "Unable to decrypt IMG Archive!\nmodels\\gta3.img" : "error");
  }
}

} // namespace
} // namespace kindrel
