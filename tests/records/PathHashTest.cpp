/*
 * Pins PathHash to fixed uppercase digests and shows that it does no normalising.
 */
#include "records/PathHash.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// The empty folder gives the digest of zero bytes, the same value as the Md5 suite's empty case
// but in upper case.
TEST(PathHash, IsTheMd5OfTheUtf16LeTextInUpperCaseHex) {
  struct Case {
    std::string folder, digest;
  } const cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"D:\\Games\\GTA SA\\", "DCF25404036BBED761DDE41A34D7DAB0"},
      {"C:\\Игры\\GTA\\", "EBE2B900C49DAEC0FCDCFC24F96FECF5"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PathHash(c.folder), c.digest) << c.folder;
}

// Letter case or a missing trailing separator is enough to give another hash.
TEST(PathHash, TheSameFolderWrittenOtherwiseIsAnotherKey) {
  const std::string hashes[] = {PathHash("C:\\Games\\GTA\\"), PathHash("c:\\games\\gta\\"),
                                PathHash("C:\\Games\\GTA")};
  EXPECT_NE(hashes[0], hashes[1]);
  EXPECT_NE(hashes[0], hashes[2]);
  EXPECT_NE(hashes[1], hashes[2]);
}

} // namespace
} // namespace kindrel
