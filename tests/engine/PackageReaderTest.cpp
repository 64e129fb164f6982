/*
 * Builds files shaped like an installer: a 16-byte image, the package, then a four-byte trailer
 * holding the package's offset. PackageReader opens such a file through the file-system port and
 * keeps every read, copy and pass inside the package, so the trailer never comes out. It also
 * keeps a short-read flag and the first damage message until ClearNotes. The Scan fixture adds
 * length-prefixed records and drives Scan with a callback that passes each body.
 */
#include "engine/PackageReader.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kindrel {
namespace {

const std::string Image = "#!image of 16 b\n"; // stands in for the program

// Little-endian, lowest byte first, so 16 gives the bytes 10 00 00 00 in hex.
std::string U32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes += char(value >> (8 * i));
  return bytes;
}

// A record header: kind letter, then the number.
std::string Header(char kind, uint32_t number) {
  // Five bytes, the letter and then its number, so Header('N', 12) reads back as the id "N12".
  return kind + U32(number);
}

class Reader : public testing::Test {
protected:
  // The image, the package bytes and a trailer pointing behind the image.
  std::string Write(const std::string &package, uint32_t trailer = uint32_t(Image.size())) {
    dir.WriteFile("mod.run", Image + package + U32(trailer));
    return dir.PathOf("mod.run");
  }

  TempDir dir;
  PosixFileSystem files;
  PackageReader reader;
};

TEST_F(Reader, KeepsWhatTheTrailerSaidEvenWhenItIsRefused) {
  ASSERT_TRUE(reader.Open(files, Write("pkg")));
  EXPECT_EQ(reader.Offset(), Image.size());
  EXPECT_EQ(reader.Position(), int64_t(Image.size())) << "reading begins at the package";
  // End is the length of the whole file, 16 + 3 + 4 = 23, trailer included. Reading stops four
  // bytes before it.
  EXPECT_EQ(reader.End(), int64_t(Image.size() + 3 + 4));

  // A caller tells where a refused trailer pointed.
  const uint32_t pastTheEnd = uint32_t(Image.size() + 3 + 4 + 1);
  // A trailer pointing one byte past the 23-byte file is refused, yet Offset still reports 24 and
  // Handle is null.
  EXPECT_FALSE(reader.Open(files, Write("pkg", pastTheEnd)));
  EXPECT_EQ(reader.Offset(), pastTheEnd);
  EXPECT_EQ(reader.Handle(), nullptr);
  EXPECT_FALSE(reader.Open(files, Write("pkg", 0)));
  EXPECT_EQ(reader.Offset(), 0u);
}

TEST_F(Reader, ReadsCopiesAndPassesNeverReachTheTrailer) {
  const std::string path = Write("abcdef");
  ASSERT_TRUE(reader.Open(files, path));
  std::string buffer(16, '.');
  // Asking for 16 bytes yields the 6 left in the package and leaves the rest of the buffer as it
  // was.
  EXPECT_EQ(reader.Read(buffer.data(), buffer.size()), 6u);
  EXPECT_EQ(buffer.substr(0, 7), "abcdef.") << "not a byte of the trailer";
  EXPECT_TRUE(reader.ShortRead());
  EXPECT_EQ(reader.Remaining(), 0);
  reader.ClearNotes();
  EXPECT_FALSE(reader.ShortRead());

  ASSERT_TRUE(reader.Open(files, path));
  auto target = files.Create(dir.PathOf("copy"), ShareMode::None);
  ASSERT_TRUE(target);
  // Asked for 10 bytes, the copy stops at the package's 6 and notes the short read.
  EXPECT_EQ(reader.CopyTo(*target, 10), 6u);
  target.reset();
  EXPECT_EQ(dir.ReadFile("copy"), "abcdef");
  EXPECT_TRUE(reader.ShortRead());

  reader.ClearNotes();
  ASSERT_TRUE(reader.Open(files, path));
  // Seven bytes cannot be passed when six remain; the pass fails as a whole rather than stopping
  // at the end.
  EXPECT_FALSE(reader.Pass(7));
  EXPECT_TRUE(reader.ShortRead());
  EXPECT_EQ(reader.Position(), int64_t(Image.size())) << "a failed pass moves nothing";
  EXPECT_TRUE(reader.Pass(6));
  EXPECT_EQ(reader.Remaining(), 0);
}

TEST_F(Reader, ASizeThePackageCannotHoldIsDamageNamedOnce) {
  ASSERT_TRUE(reader.Open(files, Write("abcdef")));
  EXPECT_TRUE(reader.Fits(6, "Size 6"));
  EXPECT_FALSE(reader.ShortRead());
  // The message is the caller's text followed by the bytes needed and the bytes remaining.
  // 0xFFFFFFFFFF, beyond 32 bits, is refused too, and its text does not replace the first message.
  EXPECT_FALSE(reader.Fits(7, "Size 7 at offset 16"));
  EXPECT_FALSE(reader.Fits(0xFFFFFFFFFFull, "Huge"));
  EXPECT_TRUE(reader.ShortRead());
  EXPECT_EQ(reader.Damage(), "Size 7 at offset 16 needs 7 bytes, only 6 remain")
      << "the first damage found is the one named";
  reader.ClearNotes();
  EXPECT_EQ(reader.Damage(), "");
}

TEST_F(Reader, ARecordHeaderCutAnywhereGivesNoId) {
  const std::string header = Header('N', 12);
  // For cuts of 0 to 5 bytes, the call returns how many header bytes it consumed. It clears the
  // preset id unless all five bytes came, and flags a short read for any partial header, the empty
  // one included.
  for (size_t cut = 0; cut <= header.size(); ++cut) {
    PackageReader fresh;
    ASSERT_TRUE(fresh.Open(files, Write(header.substr(0, cut)))) << cut;
    std::string id = "stale";
    EXPECT_EQ(fresh.ReadRecordHeader(id), cut);
    EXPECT_EQ(id, cut == header.size() ? "N12" : "") << cut;
    EXPECT_EQ(fresh.ShortRead(), cut < header.size()) << cut;
  }
  ASSERT_TRUE(reader.Open(files, Write(Header('V', 0xFFFFFFFF))));
  std::string id;
  EXPECT_EQ(reader.ReadRecordHeader(id), 5u);
  EXPECT_EQ(id, "V4294967295") << "the number is unsigned";
}

// Records whose body is a length byte and that many bytes; N9 has no reader.
class Scan : public Reader {
protected:
  // The length is one byte, so a body holds at most 255 bytes.
  static std::string Record(uint32_t number, const std::string &data) {
    return Header('N', number) + char(data.size()) + data;
  }

  std::vector<PackageReader::FoundRecord> Run(const std::string &package, uint32_t count) {
    EXPECT_TRUE(reader.Open(files, Write(package)));
    // N9 is reported as having no reader. Any other body is passed by reading its length byte and
    // skipping that many bytes, giving Ended when either step fails.
    const auto pass = [this](const std::string &id) {
      if (id == "N9")
        return PackageReader::BodyPass::NoReader;
      uint8_t size = 0;
      return reader.Read(&size, 1) == 1 && reader.Pass(size) ? PackageReader::BodyPass::Passed
                                                             : PackageReader::BodyPass::Ended;
    };
    error.clear();
    return reader.Scan("mod.run", count, pass, wholeEnd, error);
  }

  int64_t wholeEnd = -1;
  std::string error;
};

TEST_F(Scan, FindsEachWholeRecordAndWhereTheyEnd) {
  // The records are 8, 6 and 9 bytes long. The third begins at 16 + 8 + 6 = 30, and the package
  // ends at 16 + 23 = 39.
  const std::string whole = Record(1, "ab") + Record(2, "") + Record(3, "xyz");
  const int64_t start = int64_t(Image.size());
  for (uint32_t count : {3u, UINT32_MAX}) {
    const auto records = Run(whole, count);
    ASSERT_EQ(records.size(), 3u) << count;
    EXPECT_EQ(records[0].at, start);
    EXPECT_EQ(records[1].id, "N2");
    EXPECT_EQ(records[2].at, start + 8 + 6);
    EXPECT_EQ(wholeEnd, start + int64_t(whole.size()));
    EXPECT_EQ(error, "") << "a count of UINT32_MAX stops at the end without a word";
  }
  EXPECT_EQ(Run(whole, 2).size(), 2u) << "no more than asked";
}

TEST_F(Scan, StopsAtTheFirstRecordThatIsNotWhole) {
  const std::string two = Record(1, "ab") + Record(2, "");
  const int64_t third = int64_t(Image.size() + two.size());
  // "header cut" keeps 2 of the 5 header bytes. "body cut" keeps the header, the length byte and
  // one of the three data bytes. In "no reader", the record after N9 is never reached.
  const struct {
    const char *name;
    std::string package;
    uint32_t count;
    std::string error;
  } cases[] = {
      {"count too large", two, 3, "mod.run: package ends after 2 of its 3 step records"},
      {"header cut", two + Header('N', 3).substr(0, 2), 3,
       "mod.run: package ends inside the header of step record 3 at offset " +
           std::to_string(third)},
      {"body cut", two + Record(3, "xyz").substr(0, 7), 3,
       "mod.run: package ends inside record N3 at offset " + std::to_string(third)},
      {"no reader", two + Record(9, "q") + Record(4, ""), 4,
       "mod.run: no action carries out record N9 at offset " + std::to_string(third)},
  };
  for (const auto &c : cases) {
    const auto records = Run(c.package, c.count);
    EXPECT_EQ(records.size(), 2u) << c.name;
    EXPECT_EQ(wholeEnd, third) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    // Whatever short read a failing record left is cleared by the scan; the failure is told only
    // through error.
    EXPECT_FALSE(reader.ShortRead()) << c.name << ": a scan leaves no note behind";
  }
}

} // namespace
} // namespace kindrel
