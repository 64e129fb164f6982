/*
 * InstallerDigest hashes an installer with XXH3-128 while counting a 16-byte field at a given
 * offset as zeros, so whatever is written into that field leaves the value unchanged. Expected
 * builds the reference by zeroing the field in a copy and hashing it in one call. The tests feed
 * the same bytes in reads split in different ways and change one byte at each edge of the field.
 * They also compare the file-system entry point with the stdio one.
 */
#include "engine/InstallerDigest.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <cstdio>
#include <memory>

namespace kindrel {
namespace {

// 4000 bytes, none of them zero, with the value field at 1000..1015.
constexpr int64_t ValueAt = 1000;

// Values run 1..251 and repeat, so no byte is zero and zeroing the field really changes the input:
// byte 250 is 251, byte 251 is 1.
std::string Installer() {
  std::string bytes(4000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(1 + i % 251);
  return bytes;
}

// What the rule says, computed in one call: the field read as zeros.
InstallerDigest::Value Expected(std::string bytes) {
  bytes.replace(size_t(ValueAt), InstallerDigest::Size, InstallerDigest::Size, '\0');
  XXH128_canonical_t canonical;
  // The canonical form puts the 128 bits in big-endian byte order, so the compared arrays are the
  // same on every host.
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.data(), bytes.size()));
  InstallerDigest::Value value;
  std::copy(canonical.digest, canonical.digest + InstallerDigest::Size, value.begin());
  return value;
}

TEST(InstallerDigest, TheValueFieldCountsAsZerosWhereverTheReadsSplit) {
  const std::string bytes = Installer();
  const InstallerDigest::Value expected = Expected(bytes);
  const struct {
    const char *name;
    std::vector<size_t> splits; // where each read ends, the last at the end
  } cases[] = {
      {"one read", {4000}},
      {"reads end at the field's edges", {1000, 1016, 4000}},
      {"a read begins inside the field", {1005, 4000}},
      {"a read ends inside the field", {990, 1008, 1012, 4000}},
      {"the field inside one read", {500, 2000, 4000}},
      {"byte by byte over the field", {998, 999, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007,
                                       1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016,
                                       1017, 4000}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    InstallerDigest digest(ValueAt);
    size_t at = 0;
    // Each read covers at..end. In the "ends inside" case, reads of 990, 18, 4 and 2988 bytes make
    // the field begin in the second read and end in the fourth.
    for (const size_t end : c.splits) {
      digest.Update(bytes.data() + at, end - at);
      at = end;
    }
    EXPECT_EQ(digest.Final(), expected);
  }

  // What stands in the field does not count; any other byte does.
  std::string valued = bytes;
  // Offset 1015 is the field's last byte; the change at 1016 is the first byte after it.
  valued[size_t(ValueAt) + 15] = 'x';
  std::string changed = bytes;
  changed[size_t(ValueAt) + 16] = 'x';
  InstallerDigest a(ValueAt), b(ValueAt);
  a.Update(valued.data(), valued.size());
  b.Update(changed.data(), changed.size());
  EXPECT_EQ(a.Final(), expected);
  EXPECT_NE(b.Final(), expected);
}

TEST(InstallerDigest, AFileThroughThePortAndThroughStdioGivesTheSameValue) {
  TempDir dir;
  dir.WriteFile("mod.run", Installer());
  PosixFileSystem files;
  InstallerDigest::Value port{}, stdio{};
  ASSERT_TRUE(InstallerDigest::OfFile(files, dir.PathOf("mod.run"), ValueAt, port));
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(
      std::fopen(dir.PathOf("mod.run").c_str(), "rb"), std::fclose);
  ASSERT_TRUE(InstallerDigest::OfStream(file.get(), ValueAt, stdio));
  EXPECT_EQ(port, Expected(Installer()));
  EXPECT_EQ(stdio, port);
  // The hex form takes two digits per byte of the 16-byte value.
  EXPECT_EQ(InstallerDigest::Hex(port).size(), 32u);

  EXPECT_FALSE(InstallerDigest::OfFile(files, dir.PathOf("missing.run"), ValueAt, port));
}

} // namespace
} // namespace kindrel
