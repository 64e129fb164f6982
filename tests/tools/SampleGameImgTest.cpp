/*
 * Runs the pack tool's sample-game command and reads the archives it writes back with the tests'
 * own reader. The sa run must give one archive in which each of five vehicles has a one-sector
 * model entry and a two-sector texture entry, and the tool's img-list command must count the same
 * entries. The vc and iv runs must give archives of their own versions, and one iv archive is
 * stored encrypted with the test key. The last test checks that each folder holds only its own
 * game's program. Each test makes a fresh PackTestFolder and runs the command before it reads any
 * file.
 */
#include "PackTestFolder.h"

#include "actions/archives/ImgCipher.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/ImgReader.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(SampleGameArchive, HoldsEachVehiclesModelAndTexturesInTheSanAndreasLayout) {
  PackTestFolder folder;
  // ASSERT, not EXPECT: every check below reads files that this run writes.
  ASSERT_EQ(folder.Run({"sample-game", folder.Path("game")}).status, 0);
  const std::string file = folder.Read("game/models/gta3.img");
  // The archive opens with the four bytes VER2 and is padded to whole 2048-byte sectors, so its
  // size divides by 2048.
  EXPECT_EQ(file.substr(0, 4), "VER2");
  EXPECT_EQ(file.size() % 2048, 0u);
  const ImgReader::Archive archive = ImgReader::ReadSA(file);
  EXPECT_TRUE(archive.problems.empty()) << testing::PrintToString(archive.problems);
  std::vector<std::string> expected;
  // Two names per vehicle in this order, model then textures, so five vehicles give the ten
  // entries that img-list must count below.
  for (const char *vehicle : {"landstal", "premier", "admiral", "oceanic", "greenwoo"}) {
    expected.push_back(std::string(vehicle) + ".dff");
    expected.push_back(std::string(vehicle) + ".txd");
  }
  EXPECT_EQ(archive.Names(), expected);
  // The vehicle is the name before the first dot, e.g. greenwoo from greenwoo.dff, and find(...)
  // == 0 requires the data to open with the CR LF line for that kind and vehicle.
  for (const ImgReader::Entry &entry : archive.entries) {
    const bool model = entry.name.ends_with(".dff");
    EXPECT_EQ(entry.sectors, model ? 1u : 2u) << entry.name;
    const std::string vehicle = entry.name.substr(0, entry.name.find('.'));
    EXPECT_EQ(
        entry.data.find((model ? "DFF model stand-in for the " : "TXD textures stand-in for the ") +
                        vehicle + "\r\n"),
        0u)
        << entry.name;
  }

  const auto listed = folder.Run({"img-list", folder.Path("game/models/gta3.img")});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // The tool's own listing must agree with the reader: 10 entries, the 5 vehicles times 2.
  EXPECT_NE(listed.out.find("San Andreas archive, 10 entries"), std::string::npos) << listed.out;
}

// The Vice City and GTA IV samples: archives of their own versions, read by
// the tests' reader, which shares no code with the tool.
TEST(SampleGameArchive, ViceCityAndGtaIVFoldersHoldArchivesOfTheirVersions) {
  PackTestFolder folder;
  ASSERT_EQ(folder.Run({"sample-game", folder.Path("vc"), "--game", "vc"}).status, 0);
  const ImgReader::Archive vc =
      ImgReader::ReadVC(folder.Read("vc/models/gta3.img"), folder.Read("vc/models/gta3.dir"));
  EXPECT_TRUE(vc.problems.empty()) << testing::PrintToString(vc.problems);
  EXPECT_EQ(vc.Names(), (std::vector<std::string>{"landstal.dff", "landstal.txd", "admiral.dff",
                                                  "admiral.txd"}));
  // The first entry's data starts at the beginning of gta3.img itself, because the directory is
  // read from gta3.dir.
  EXPECT_EQ(vc.entries[0].offset, 0u) << "Vice City data starts at sector 0";

  const auto written = folder.Run({"sample-game", folder.Path("iv"), "--game", "iv"});
  ASSERT_EQ(written.status, 0) << written.err;
  std::string hex;
  // Spells the test key in upper-case hex, two digits per byte with the high nibble first, so a
  // byte 0x3C becomes 3C. The iv run must print this text.
  for (uint8_t byte : ImgEncryption::TestKey()) {
    static const char digits[] = "0123456789ABCDEF";
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  EXPECT_NE(written.out.find(hex), std::string::npos) << "the key to set, the tests' own\n"
                                                      << written.out;
  const ImgReader::Archive vehicles =
      ImgReader::ReadIV(folder.Read("iv/pc/models/cdimages/vehicles.img"));
  EXPECT_TRUE(vehicles.problems.empty()) << testing::PrintToString(vehicles.problems);
  EXPECT_EQ(vehicles.Names(),
            (std::vector<std::string>{"admiral.wft", "admiral.wtd", "vehshare.wtd"}));
  // The texture entry and the model entry each carry the resource type that the reader decoded for
  // them.
  EXPECT_EQ(vehicles.entries[1].resourceType, 8u) << ".wtd";
  EXPECT_EQ(vehicles.entries[0].resourceType, 112u) << ".wft";
  // paddingFlags must equal 0x2000 plus the entry's trailing zero bytes within its sectors: for 2
  // sectors whose last non-zero byte is byte 3000, 8192 + 4096 - 3000 = 9288.
  EXPECT_EQ(vehicles.entries[1].paddingFlags,
            0x2000 + vehicles.entries[1].sectors * 2048 -
                (vehicles.entries[1].data.find_last_not_of('\0') + 1));

  std::string weapons = folder.Read("iv/pc/models/cdimages/weapons.img");
  ASSERT_GE(weapons.size(), 20u);
  // The first word, read as stored, must not equal 0xA94E2A52. The copy below is then decrypted in
  // place.
  EXPECT_NE(ImgReader::U32(weapons, 0), 0xA94E2A52u) << "stored encrypted";
  auto *bytes = reinterpret_cast<uint8_t *>(weapons.data());
  // The header bytes are decrypted first because the table size is read from offset 12 only
  // afterwards. The table from offset 20 is then decrypted in whole 16-byte blocks: tableSize / 16
  // * 16 rounds down, e.g. 100 to 96.
  ASSERT_TRUE(ImgCipher::Decrypt(ImgEncryption::TestKey(), bytes, 16, 16));
  const uint32_t tableSize = ImgReader::U32(weapons, 12);
  ASSERT_TRUE(ImgCipher::Decrypt(ImgEncryption::TestKey(), bytes + 20, tableSize / 16 * 16, 16));
  // With the header and the table decrypted, the reader must find both weapon entries.
  const ImgReader::Archive decrypted = ImgReader::ReadIV(weapons);
  EXPECT_TRUE(decrypted.problems.empty()) << testing::PrintToString(decrypted.problems);
  EXPECT_EQ(decrypted.Names(), (std::vector<std::string>{"pistol.wdr", "pistol.wtd"}));

  // An unknown --game value is a usage error. It gives status 2, not the 1 of a failed write, and
  // the message names the accepted values.
  const auto wrong = folder.Run({"sample-game", folder.Path("x"), "--game", "gta3"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--game takes sa, vc or iv, not 'gta3'"), std::string::npos)
      << wrong.err;
}

// The installer takes a folder for a mod's game folder by that game's
// program: a sample folder holds its own game's program and no other game's.
TEST(SampleGameArchive, EachFolderHoldsItsOwnGamesProgramOnly) {
  PackTestFolder folder;
  // Every folder is checked for all three programs, and each case expects exactly its own program
  // to exist.
  const std::vector<std::string> programs = {"gta-vc.exe", "gta_sa.exe", "GTAIV.exe"};
  const struct Case {
    const char *game;
    const char *program;
  } cases[] = {{"vc", "gta-vc.exe"}, {"sa", "gta_sa.exe"}, {"iv", "GTAIV.exe"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.game);
    // All runs share one PackTestFolder but write separate subfolders named by the game code, so
    // one run cannot add a program to another run's folder.
    const auto written = folder.Run({"sample-game", folder.Path(c.game), "--game", c.game});
    ASSERT_EQ(written.status, 0) << written.err;
    // Exists must equal whether this is the case's own program, so both a missing own program and
    // a stray foreign one fail.
    for (const std::string &program : programs)
      EXPECT_EQ(folder.Dir().Exists(std::string(c.game) + "/" + program), program == c.program)
          << program;
  }
}

} // namespace
} // namespace kindrel
