#include "actions/archives/ImgDigest.h"
#include "actions/archives/ImgFastHash.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

uint64_t Hash(const std::string &bytes, std::vector<size_t> cuts = {}) {
  ImgFastHash hash;
  size_t at = 0;
  cuts.push_back(bytes.size());
  for (size_t cut : cuts) {
    hash.Update(reinterpret_cast<const uint8_t *>(bytes.data()) + at, cut - at);
    at = cut;
  }
  return hash.Value();
}

// XXH3 64-bit with seed 0: the published value of no bytes, and the same
// value as the whole bytes hashed at once whatever pieces they come in.
TEST(ImgFastHash, GivesTheKnownValuesWhateverThePiecesAreFedIn) {
  EXPECT_EQ(Hash(""), 0x2D06800538D394C2ull);
  std::string data(5000, '\0');
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = char(i * 7 + i / 13);
  const uint64_t whole = Hash(data);
  EXPECT_EQ(whole, XXH3_64bits(data.data(), data.size()));
  for (const std::vector<size_t> &cuts : std::vector<std::vector<size_t>>{
           {1}, {31}, {32}, {33}, {3, 5, 64, 65, 999}, {240, 241}, {1024, 4096}, {0, 0, 5000}})
    EXPECT_EQ(Hash(data, cuts), whole) << testing::PrintToString(cuts);
  EXPECT_NE(Hash(data.substr(0, 4999) + "x"), whole);
}

// The digest of bytes hashed as they were written equals the one read from
// the files afterwards, also across bytes never written (zeros), and tells
// a changed byte anywhere it looks.
TEST(ImgDigest, HashedAsWrittenOrReadAfterwardsGivesOneValue) {
  TempDir dir;
  PosixFileSystem files;
  const std::string before = std::string(4096, 'a');
  std::string after = before + std::string(2048, '\0') + std::string(3000, 'n');
  after[100] = 'X'; // an overwritten range
  dir.WriteFile("a.img", after);
  auto reader = files.OpenRead(dir.PathOf("a.img"), ShareMode::ReadWrite);
  ASSERT_TRUE(reader);
  File *const readers[2] = {reader.get(), nullptr};
  const std::vector<ImgDigest::Range> ranges = {{1, 100, 4}};
  const uint64_t lengthsBefore[2] = {before.size(), 0};
  const uint64_t lengthsAfter[2] = {after.size(), 0};
  std::vector<uint8_t> buffer(1000);

  ImgDigest streamed;
  streamed.Begin(lengthsBefore);
  streamed.Changing(1, 100, reinterpret_cast<const uint8_t *>(after.data()) + 100, 1);
  // The new bytes come after a gap the file reads as zeros, in two writes.
  const auto *tail = reinterpret_cast<const uint8_t *>(after.data()) + 6144;
  streamed.Changing(1, 6144, tail, 1000);
  streamed.Changing(1, 7144, tail + 1000, 2000);
  ImgDigest::Value fromWrites;
  ASSERT_TRUE(streamed.Finish(readers, ranges, lengthsAfter, buffer, fromWrites));
  ImgDigest::Value fromFiles;
  ASSERT_TRUE(ImgDigest::Compute(readers, ranges, lengthsBefore, lengthsAfter, buffer, fromFiles));
  EXPECT_EQ(fromWrites, fromFiles);

  for (const size_t changed : {size_t(99), size_t(100), size_t(7000)}) {
    SCOPED_TRACE(changed);
    std::string other = after;
    other[changed] ^= 1;
    dir.WriteFile("a.img", other);
    auto otherReader = files.OpenRead(dir.PathOf("a.img"), ShareMode::ReadWrite);
    File *const otherReaders[2] = {otherReader.get(), nullptr};
    ImgDigest::Value digest;
    ASSERT_TRUE(
        ImgDigest::Compute(otherReaders, ranges, lengthsBefore, lengthsAfter, buffer, digest));
    // Byte 99 lies in no range and in no tail: it is not the change's own.
    EXPECT_EQ(digest == fromFiles, changed == 99);
  }
}

} // namespace
} // namespace kindrel
