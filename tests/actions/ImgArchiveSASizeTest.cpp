#include "actions/archives/ImgArchiveSA.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace kindrel {
namespace {

// The size field of a San Andreas entry is two 16-bit sizes in sectors: the
// streaming size, then the size in the archive, which counts when set.
struct SizeCase {
  uint16_t streaming;
  uint16_t inArchive;
  uint32_t sectors; // what the entry occupies
};

constexpr SizeCase SizeCases[] = {
    {1, 0, 1}, // the game's own archives
    {0, 1, 1}, // only the size in the archive
    {2, 2, 2}, // both, as archive tools write them
    {5, 2, 2}, // a streaming size larger than the data
    {1, 3, 3}, // a streaming size smaller than the data
    {0, 0, 0}, // an empty entry
};

class ImgArchiveSASize : public testing::Test {
protected:
  // One entry per case, each with 3 sectors of its own ("a", "b", ...), so
  // a size read wrong reads into the next entry or past the end.
  void SetUp() override {
    std::vector<ImgBuilder::Entry> entries;
    for (size_t i = 0; i < std::size(SizeCases); ++i)
      entries.push_back({std::string(1, char('a' + i)), std::string(3 * 2048, char('A' + i))});
    bytes = ImgBuilder::SA(entries);
    for (size_t i = 0; i < std::size(SizeCases); ++i) {
      ImgBuilder::PutU16(bytes, 8 + i * 32 + 4, SizeCases[i].streaming);
      ImgBuilder::PutU16(bytes, 8 + i * 32 + 6, SizeCases[i].inArchive);
    }
    dir.WriteFile("a.img", bytes);
  }

  std::unique_ptr<ImgArchiveSA> Open() {
    ImgError failure;
    auto archive = ImgArchiveSA::OpenIMG(files, dir.PathOf("a.img"), "a.img", failure);
    EXPECT_TRUE(archive && archive->Load()) << failure.detail;
    return archive;
  }

  TempDir dir;
  PosixFileSystem files;
  std::string bytes;
};

TEST_F(ImgArchiveSASize, ReadsTheSizeInTheArchiveElseTheStreamingSize) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  for (size_t i = 0; i < std::size(SizeCases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(archive->DataOf(int64_t(i)).size, uint64_t(SizeCases[i].sectors) * 2048);
    EXPECT_EQ(archive->RecordPlace(archive->RecordOf(int64_t(i)).data()).size,
              uint64_t(SizeCases[i].sectors) * 2048);
  }
}

// Replacing writes the streaming size alone and works within the sectors the
// entry really has: data that fits stays in place with the rest cleared,
// data one sector larger moves; the other entries keep every byte.
TEST_F(ImgArchiveSASize, ReplacingUsesTheRealSizeAndWritesTheStreamingSizeAlone) {
  struct Replace {
    size_t index;
    size_t size;
    bool inPlace;
  } replaces[] = {{3, 3 * 2048, false}, {4, 3 * 2048, true}, {0, 10, true}};
  for (const Replace &r : replaces) {
    SCOPED_TRACE(r.index);
    SetUp();
    auto archive = Open();
    ASSERT_TRUE(archive);
    const uint32_t offset = ImgReader::U32(bytes, 8 + r.index * 32);
    const std::string data(r.size, 'z');
    size_t at = 0;
    ASSERT_TRUE(archive->ReplaseFile(int64_t(r.index), std::string(1, char('a' + r.index)),
                                     uint32_t(r.size), [&](uint8_t *buffer, size_t n) {
                                       std::copy_n(data.data() + at, n, buffer);
                                       at += n;
                                       return true;
                                     }));
    archive.reset();
    const std::string now = dir.ReadFile("a.img");
    const size_t record = 8 + r.index * 32;
    const uint32_t sectors = uint32_t((r.size + 2047) / 2048);
    EXPECT_EQ(ImgReader::U16(now, record + 4), sectors);
    EXPECT_EQ(ImgReader::U16(now, record + 6), 0u);
    EXPECT_EQ(ImgReader::U32(now, record) == offset, r.inPlace);
    const ImgReader::Archive read = ImgReader::ReadSA(now);
    EXPECT_TRUE(read.problems.empty()) << testing::PrintToString(read.problems);
    EXPECT_EQ(read.entries[r.index].data.substr(0, r.size), data);
    if (r.inPlace) { // the sectors the new data leaves over are cleared
      EXPECT_EQ(
          now.substr(size_t(offset) * 2048 + r.size, SizeCases[r.index].sectors * 2048 - r.size),
          std::string(SizeCases[r.index].sectors * 2048 - r.size, '\0'));
    }
    for (size_t i = 0; i < std::size(SizeCases); ++i) {
      if (i == r.index)
        continue;
      EXPECT_EQ(now.substr(8 + i * 32, 32), bytes.substr(8 + i * 32, 32)) << "record " << i;
      const size_t start = size_t(ImgReader::U32(bytes, 8 + i * 32)) * 2048;
      EXPECT_EQ(now.substr(start, 3 * 2048), bytes.substr(start, 3 * 2048)) << "data " << i;
    }
  }
}

TEST_F(ImgArchiveSASize, RefusesDataLargerThanASixteenBitSize) {
  auto archive = Open();
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->CanStore("b", 0xFFFF * 2048u, false));
  EXPECT_FALSE(archive->CanStore("b", 0xFFFF * 2048u + 1, false));
  EXPECT_NE(archive->Error().detail.find("more than an entry"), std::string::npos);
  EXPECT_EQ(dir.ReadFile("a.img"), bytes);
}

} // namespace
} // namespace kindrel
