// The installer's digest as kindrel-pack writes, shows and checks it.
#include "PackTestFolder.h"

#include "engine/PackageWriter.h"
#include "tests/support/TestBodies.h"

#include <gtest/gtest.h>

#include <xxhash.h>

namespace kindrel {
namespace {

using nlohmann::json;

// One installer description record and one copy step for a.txt, which SetUp writes; pack adds the
// digest record itself.
json OneFileManifest() {
  return json::parse(R"({"info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 5,
      "id_game": 2, "default_path": "", "publish": 1, "title": "One"}],
    "steps": [{"id": "N1", "files": [{"path": "data\\a.txt", "source": "a.txt"}]}]})");
}

// Lowercase hex, two digits per byte with the high nibble first, so 0x3c gives "3c".
std::string Hex(const uint8_t *bytes, size_t n) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i)
    text += std::string{Digits[bytes[i] >> 4], Digits[bytes[i] & 15]};
  return text;
}

class DigestCommands : public testing::Test {
protected:
  void SetUp() override {
    folder.Write("a.txt", "file data");
    installer = folder.Pack(OneFileManifest());
  }
  // Flips one byte of the installer and writes it as another file.
  std::string Damaged(size_t at) {
    // Only bit 0 of the byte flips, so the file keeps its size and only one bit differs.
    std::string bytes = folder.Read("mod.run");
    bytes[at] = char(bytes[at] ^ 1);
    folder.Write("damaged.run", bytes);
    return folder.Path("damaged.run");
  }
  // An installer as another tool writes it: the same records, no digest.
  std::string WithoutDigest() {
    // The same records as OneFileManifest's, a mode-1 "One" description and a copy of a.txt's
    // bytes, after the same image.
    PackageBody image;
    image.Bytes(folder.Read("image.bin"));
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(1, "One"));
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\a.txt", "file data"}}));
    EXPECT_EQ(writer.Write(folder.Path("plain.run"), image), "");
    return folder.Path("plain.run");
  }

  PackTestFolder folder;
  std::string installer;
};

// The rule MANIFEST.md gives, followed by hand: XXH3-128 of the whole file
// with the value's 16 bytes as zeros, in canonical byte order, in the first
// info record.
TEST_F(DigestCommands, PackWritesTheDigestTheManifestGuideDescribes) {
  const std::string bytes = folder.Read("mod.run");
  const size_t image = folder.Read("image.bin").size();
  // The records follow the image: a 4-byte count, then 'V' and the 4-byte number 9, then the
  // 16-byte value. An image of 0x400 bytes therefore puts the value at 0x409.
  const size_t valueAt = image + 4 + 5;
  ASSERT_EQ(bytes.substr(image, 9), std::string("\x02\x00\x00\x00V\x09\x00\x00\x00", 9))
      << "two info records, the digest (V9) first";
  // The digest covers the file with its own slot zeroed, so the expected value is computed over a
  // zeroed copy, not over the bytes as written.
  std::string zeroed = bytes;
  zeroed.replace(valueAt, 16, std::string(16, '\0'));
  XXH128_canonical_t canonical;
  // The canonical form is big-endian, the byte order compared against the file's stored value and
  // the reports' text.
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(zeroed.data(), zeroed.size()));
  const std::string expected = Hex(canonical.digest, 16);
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(bytes.data()) + valueAt, 16), expected);

  int status = -1;
  const json report = folder.InspectJson(installer, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(report["digest"], (json{{"value", expected}, {"value_offset", valueAt}, {"holds", true}}));
  EXPECT_EQ(report["info"][0]["id"], "V9");
  EXPECT_EQ(report["info"][0]["digest"], expected);
  EXPECT_EQ(report["warnings"], json::array());

  const auto text = folder.Run({"inspect", installer});
  EXPECT_NE(text.out.find("Digest:          " + expected + " (XXH3-128), holds\n"),
            std::string::npos)
      << text.out;
}

TEST_F(DigestCommands, VerifySaysWhetherTheDigestHolds) {
  const size_t image = folder.Read("image.bin").size();
  const size_t size = folder.Read("mod.run").size();
  // Two bytes are too few to hold a package, which gives the "no package" case.
  folder.Write("tiny.run", "ab");
  const struct {
    std::string name;
    std::string file;
    int status;
    std::string says;
  } cases[] = {
      {"as packed", installer, 0, ": the digest holds (XXH3-128 "},
      {"image damaged", Damaged(3), 1, ": the digest does not hold: the file is damaged\n"},
      {"step damaged", Damaged(size - 6), 1, ": the digest does not hold: the file is damaged\n"},
      {"digest damaged", Damaged(image + 9 + 15), 1,
       ": the digest does not hold: the file is damaged\n"},
      {"no digest", WithoutDigest(), 1, ": no digest: damage cannot be detected\n"},
      {"no package", folder.Path("tiny.run"), 1, ": holds no package that can be checked: "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = folder.Run({"verify", c.file});
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    // Position 0 means the message opens the output and starts with the file path exactly as it
    // was given.
    EXPECT_EQ(result.out.find(c.file + c.says), 0u) << result.out;
    EXPECT_EQ(result.err, "");
  }
  // Status 2 marks wrong use: no file, two files, or an option verify does not take.
  EXPECT_EQ(folder.Run({"verify"}).status, 2);
  EXPECT_EQ(folder.Run({"verify", installer, installer}).status, 2);
  EXPECT_EQ(folder.Run({"verify", "--json", installer}).status, 2);
}

TEST_F(DigestCommands, InspectFailsADamagedFileAndWarnsAboutAMissingDigest) {
  int status = -1;
  // A one-bit flip leaves every record readable, so only the digest reveals the damage.
  const json damaged = folder.InspectJson(Damaged(5), &status);
  EXPECT_EQ(status, 1) << "every record reads, but the file is damaged";
  EXPECT_EQ(damaged["complete"], true);
  EXPECT_EQ(damaged["digest"]["holds"], false);
  EXPECT_NE(folder.Run({"inspect", folder.Path("damaged.run")}).out.find("DOES NOT HOLD"),
            std::string::npos);

  const json plain = folder.InspectJson(WithoutDigest(), &status);
  EXPECT_EQ(status, 0) << "a package without a digest is whole";
  // A missing digest is null in the report, not an object with holds false, and shows up only as a
  // warning with status 0.
  EXPECT_TRUE(plain["digest"].is_null());
  EXPECT_EQ(plain["warnings"], json::array({"no digest: damage cannot be detected"}));
}

TEST_F(DigestCommands, AManifestCannotCarryADigestRecord) {
  json manifest = OneFileManifest();
  // V9 is the digest record's id, which pack reserves for the record it writes itself.
  manifest["info"].push_back(json{{"id", "V9"}});
  const auto result = folder.Run(
      {"pack", folder.WriteManifest(manifest), "-o", folder.Path("x.run"), "--image", folder.Image()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("info[1].id: \"V9\" is written by pack itself"), std::string::npos)
      << result.err;
}

TEST_F(DigestCommands, CheckShowsTheDigestOfAnInstallerAndWarnsWithoutOne) {
  // sample-game makes a game folder for check to run the installer against.
  folder.Run({"sample-game", folder.Path("game")});
  // check takes a manifest, packed with the image, or an installer as the WithoutDigest run below
  // shows; both show a digest line.
  const auto packed = folder.Run({"check", folder.WriteManifest(OneFileManifest()), "--game-dir",
                                  folder.Path("game"), "--image", folder.Image()});
  EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
  EXPECT_NE(packed.out.find("\nDigest: "), std::string::npos) << packed.out;
  EXPECT_NE(packed.out.find(" (holds)\n"), std::string::npos) << packed.out;

  const auto plain = folder.Run({"check", WithoutDigest(), "--game-dir", folder.Path("game")});
  EXPECT_NE(plain.out.find("\nDigest: none\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("  warning: no digest: damage cannot be detected\n"),
            std::string::npos)
      << plain.out;

  // With --json, a damaged installer gives status 1, holds false and exactly one error, the advice
  // to download it again.
  const auto damaged =
      folder.Run({"check", Damaged(2), "--game-dir", folder.Path("game"), "--json"});
  EXPECT_EQ(damaged.status, 1);
  const json result = json::parse(damaged.out);
  EXPECT_EQ(result["digest"]["holds"], false);
  ASSERT_EQ(result["errors"].size(), 1u);
  EXPECT_NE(result["errors"][0].get<std::string>().find("The installer is damaged. Download it "
                                                        "again."),
            std::string::npos);
}

} // namespace
} // namespace kindrel
