/*
 * Tests the screenshot record (V2), in which each screenshot is a one-byte type and a sized
 * picture. Each picture is handed to the host through OnScrinLoad, undecoded and with its index in
 * the record. The whole record is kept byte for byte in DataStream. SetUp's callback logs each
 * index and decoded size in events, which each test compares with what it wrote.
 */
#include "InfoFixture.h"

#include "actions/info/TVxUpploaderDescriptionData.h"

#include "actions/info/TVxScrinsReader.h"
#include "tests/support/InfoBodies.h"

#include <algorithm>

namespace kindrel {
namespace {

using InfoBodies::Screenshot;

class ScrinsReader : public InfoFixture {
protected:
  void SetUp() override {
    action.ActionManager(&manager);
    action.OnScrinLoad = [this](const LazyPicture &picture, int index) {
      // IsDecoded is checked before Image() is called for the logged size.
      EXPECT_FALSE(picture.IsDecoded()) << "decoding is the host's, when it shows it";
      events.push_back({index, picture.Image().size()});
    };
  }

  // The record's bytes as the package holds them.
  static std::vector<uint8_t> BytesOf(const PackageBody &body) {
    std::vector<uint8_t> bytes;
    for (const PackageBody::Part &part : body.Parts())
      bytes.insert(bytes.end(), part.bytes.begin(), part.bytes.end());
    return bytes;
  }

  TVxScrinsReader action;
  std::vector<std::pair<int, QSize>> events;
};

TEST_F(ScrinsReader, NoScreenshotsKeepTheCountAlone) {
  PackageWriter writer;
  writer.AddInfoRecord(2, InfoBodies::Screenshots({}));
  ASSERT_TRUE(Load(writer));
  // With no screenshots, only the 4-byte count is kept.
  EXPECT_EQ(action.DataStream.Size(), 4u);
  EXPECT_TRUE(events.empty());
}

TEST_F(ScrinsReader, EveryFormatIsDecodedAndOtherTypesAreKeptButNotShown) {
  // Type 7 is no picture type, so index 1 never reaches the callback; the others keep their own
  // indices 0, 2, 3 and 4.
  const std::vector<Screenshot> shots = {
      {1, Picture("JPEG", Qt::blue, QSize(64, 40))},
      {7, "not a picture type"},
      {2, Picture("BMP", Qt::green, QSize(30, 20))},
      // Qt reads GIF but does not write it: a 1 x 1 picture made by hand.
      {3, std::string("GIF89a\1\0\1\0\x80\0\0\xFF\0\0\0\0\0,\0\0\0\0\1\0\1\0\0\2\2D\1\0;", 35)},
      {4, Picture("PNG", Qt::red, QSize(8, 6))},
  };
  const PackageBody body = InfoBodies::Screenshots(shots);
  PackageWriter writer;
  writer.AddInfoRecord(2, body);
  ASSERT_TRUE(Load(writer)) << manager.PackageError;

  const std::vector<std::pair<int, QSize>> expected = {
      {0, QSize(64, 40)}, {2, QSize(30, 20)}, {3, QSize(1, 1)}, {4, QSize(8, 6)}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(action.DataStream.Bytes(), BytesOf(body)) << "kept byte for byte";
}

// Leaving a damaged one out is the strip's (TNbImageScrollTest); here it
// must neither stop the load nor shift the record.
TEST_F(ScrinsReader, ADamagedPictureIsHandedOverAsStoredAndTheLoadGoesOn) {
  std::string damaged = Picture("PNG");
  damaged.resize(damaged.size() / 3);
  const PackageBody body =
      InfoBodies::Screenshots({{4, damaged}, {1, "\xFF\xD8 no JPEG"}, {4, Picture("PNG")}});
  PackageWriter writer;
  writer.AddInfoRecord(2, body);
  // A package holds one V2; a V4 after it must still be read from its start.
  PackageBody uploader;
  uploader.Text("Uploader", 1024);
  writer.AddInfoRecord(4, uploader);
  // Bound before the load, this reader takes the V4 record, and its first 9 bytes show where
  // reading resumed after the V2.
  TVxUpploaderDescriptionData next;
  next.ActionManager(&manager);
  ASSERT_TRUE(Load(writer)) << manager.PackageError;
  const std::vector<uint8_t> &nextBytes = next.DataStream.Bytes();
  EXPECT_EQ(std::string(nextBytes.begin(), nextBytes.begin() + 9), std::string("Uploader\0", 9))
      << "the next record was read from its start";
  // Both damaged pictures still reach the callback, at indices 0 and 1, each with a null image of
  // size 0 x 0.
  const std::vector<std::pair<int, QSize>> expected = {
      {0, QSize(0, 0)}, {1, QSize(0, 0)}, {2, QSize(190, 120)}};
  EXPECT_EQ(events, expected);
  const std::vector<uint8_t> first = BytesOf(body);
  const std::vector<uint8_t> &kept = action.DataStream.Bytes();
  // The kept bytes may run longer than the body, so only its start is compared.
  ASSERT_GE(kept.size(), first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), kept.begin())) << "the damaged ones kept too";
}

TEST_F(ScrinsReader, SizesPastThePackageAreALoadErrorNamingTheField) {
  // At offset 17, 268435455 screenshots of at least 5 bytes each would need 1342177275 bytes. In
  // the second case, screenshot 0 sits at 21 with type 4 and an ImageSize of 0xFFFFFFF0.
  const struct {
    const char *label;
    std::string package;
    const char *message;
  } cases[] = {
      {"image count", std::string("\1\0\0\0V\2\0\0\0\xFF\xFF\xFF\x0F", 13),
       "record V2 at offset 12 is damaged: ImageCount 268435455 at offset 17 needs 1342177275 "
       "bytes, only 4 remain"},
      {"image size", std::string("\1\0\0\0V\2\0\0\0\1\0\0\0\4\xF0\xFF\xFF\xFF", 18),
       "record V2 at offset 12 is damaged: ImageSize 4294967280 of screenshot 0 at offset 21 "
       "needs 4294967280 bytes, only 4 remain"},
  };
  for (const auto &c : cases) {
    // The step count follows the record, as in any package.
    EXPECT_FALSE(LoadPackage(c.package + std::string(4, '\0'))) << c.label;
    EXPECT_NE(manager.PackageError.find(c.message), std::string::npos)
        << c.label << ": " << manager.PackageError;
    // The error comes before any screenshot is handed over.
    EXPECT_TRUE(events.empty());
  }
}

} // namespace
} // namespace kindrel
