/*
 * Checks that ImgVersionProbe::Probe names the archive kind from a file's bytes and from whether a
 * matching .dir sits beside it. Each hand-built case runs in a fresh temporary folder. The tests
 * also check that probing never changes the file and never creates a missing one.
 */
#include "actions/archives/ImgVersionProbe.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

namespace kindrel {
namespace {

using Version = ImgVersionProbe::Version;

// The version comes from what the file shows, never from its name alone.
TEST(ImgVersionProbe, TellsTheVersionFromTheFile) {
  const std::string plainIV = ImgBuilder::IV({{"a.wdr", std::string(100, 'x')}});
  const auto [vcImg, vcDir] = ImgBuilder::VC({{"a.dff", std::string(100, 'x')}});
  // Deterministic filler: byte i is (i*131+7) mod 251, so every run sees the same 4096 bytes, all
  // below 251.
  std::string noise(4096, '\0');
  for (size_t i = 0; i < noise.size(); ++i)
    noise[i] = char((i * 131 + 7) % 251);
  std::string looksEncrypted = noise;
  // The same filler with the 16-bit value 16 written at byte offset 16; the case expects that
  // alone to be taken as IV.
  ImgBuilder::PutU16(looksEncrypted, 16, 16);
  // The same data file can flip between VC and None on the .dir alone: an empty data file with an
  // empty .dir is VC, and without one it is None.
  const struct Case {
    const char *what;
    std::string name;
    std::string bytes;
    std::optional<std::string> dir; // the .dir beside it
    Version version;
  } cases[] = {
      {"San Andreas", "a.img", ImgBuilder::SA({{"a.dff", "x"}}), std::nullopt, Version::SA},
      {"San Andreas with a .dir beside it", "a.img", ImgBuilder::SA({}), "", Version::SA},
      {"plain IV", "a.img", plainIV, std::nullopt, Version::IV},
      {"an IV header cut short", "a.img", plainIV.substr(0, 19), std::nullopt, Version::None},
      {"encrypted IV", "a.img", ImgEncryption::EncryptIV(plainIV, ImgEncryption::TestKey()),
       std::nullopt, Version::IV},
      {"an encrypted IV header's plain entry size", "a.img", looksEncrypted, std::nullopt,
       Version::IV},
      {"Vice City", "a.img", vcImg, vcDir, Version::VC},
      {"Vice City, upper-case extension", "B.IMG", vcImg, vcDir, Version::VC},
      {"Vice City, empty data file", "a.img", "", "", Version::VC},
      {"Vice City data without its .dir", "a.img", vcImg, std::nullopt, Version::None},
      {"zeros without a .dir", "a.img", std::string(2048, '\0'), std::nullopt, Version::None},
      {"random bytes", "a.img", noise, std::nullopt, Version::None},
      {"random bytes shorter than a header", "a.img", "abc", std::nullopt, Version::None},
      {"empty, no .dir", "a.img", "", std::nullopt, Version::None},
      {"a .dir named as the archive", "a.dir", vcDir, vcDir, Version::None},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PosixFileSystem files;
    dir.WriteFile(c.name, c.bytes);
    // The .dir name replaces the last four characters, so "B.IMG" gets "B.dir". For "a.dir" this
    // second write lands on the archive path itself, with the same bytes.
    if (c.dir)
      dir.WriteFile(c.name.substr(0, c.name.size() - 4) + ".dir", *c.dir);
    EXPECT_EQ(ImgVersionProbe::Probe(files, dir.PathOf(c.name)), c.version);
    EXPECT_EQ(dir.ReadFile(c.name), c.bytes) << "only read";
  }
}

TEST(ImgVersionProbe, AMissingFileIsUnreadableAndStaysMissing) {
  TempDir dir;
  PosixFileSystem files;
  // A path with nothing there yields Unreadable, kept apart from None, which the cases above give
  // for files that exist but match no kind.
  EXPECT_EQ(ImgVersionProbe::Probe(files, dir.PathOf("missing.img")), Version::Unreadable);
  EXPECT_FALSE(dir.Exists("missing.img"));
}

} // namespace
} // namespace kindrel
