/*
 * Builds San Andreas, Vice City and GTA IV archives with ImgBuilder, runs the img-list tool on
 * each through a PackTestFolder, and compares the whole listing. A second test damages or replaces
 * archives and checks the exit status, the error text and that nothing is printed to standard
 * output. The Vice City builder returns a pair, so its .img and .dir are written side by side. The
 * tool prints the archive path before each listing, so the expected texts start with ": " and are
 * appended to folder.Path.
 */
#include "PackTestFolder.h"

#include "tests/support/ImgBuilder.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(ImgList, ListsTheEntriesOfEachArchiveVersion) {
  PackTestFolder folder;
  // The 100-byte entry takes 1 sector and the 3000-byte one takes 2, as every listing below shows.
  // The 110 given to b.wdr appears only in the GTA IV "type" column, and a.dff shows type 0 there.
  const std::vector<ImgBuilder::Entry> entries = {
      {"a.dff", std::string(100, 'a')},
      {"b.wdr", std::string(3000, 'b'), ImgBuilder::Auto, ImgBuilder::Auto, 110},
  };
  folder.Write("sa/gta3.img", ImgBuilder::SA(entries));
  const auto [img, dir] = ImgBuilder::VC(entries);
  folder.Write("vc/gta3.img", img);
  folder.Write("vc/gta3.dir", dir);
  folder.Write("iv/vehicles.img", ImgBuilder::IV(entries));

  struct Case {
    std::string file;
    std::string expected;
  };
  // The Vice City offsets start at 0, one lower than the other two formats, because its table is
  // written to the separate .dir file.
  const Case cases[] = {
      {"sa/gta3.img", ": San Andreas archive, 2 entries\n"
                      "     #     offset  sectors  name\n"
                      "     0          1        1  a.dff\n"
                      "     1          2        2  b.wdr\n"},
      {"vc/gta3.img", ": Vice City archive, 2 entries\n"
                      "     #     offset  sectors  name\n"
                      "     0          0        1  a.dff\n"
                      "     1          1        2  b.wdr\n"},
      {"iv/vehicles.img", ": GTA IV archive, 2 entries\n"
                          "     #     offset  sectors  type  name\n"
                          "     0          1        1     0  a.dff\n"
                          "     1          2        2   110  b.wdr\n"},
  };
  for (const Case &c : cases) {
    const auto result = folder.Run({"img-list", folder.Path(c.file)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, folder.Path(c.file) + c.expected);
  }
}

TEST(ImgList, RefusesWhatIsNotAReadableArchive) {
  PackTestFolder folder;
  std::string damaged = ImgBuilder::SA({{"a.dff", "a"}});
  // Overwrites the four bytes at offset 4 with 40000, which the tool reports as the entry count it
  // cannot fit in the file.
  ImgBuilder::PutU32(damaged, 4, 40000);
  folder.Write("damaged.img", damaged);
  std::string iv = ImgBuilder::IV({{"a.wdr", "a"}});
  // Offset 12 of the GTA IV archive is reported as its table size, so 90000 there must be refused.
  ImgBuilder::PutU32(iv, 12, 90000);
  folder.Write("iv.img", iv);
  folder.Write("text.img", "just some text");

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"img-list", folder.Path("damaged.img")}, 1, "entry count 40000 exceeds the file size"},
      {{"img-list", folder.Path("iv.img")}, 1, "table size 90000 exceeds the file size"},
      {{"img-list", folder.Path("text.img")}, 1, "not a San Andreas, plain GTA IV or Vice City"},
      {{"img-list", folder.Path("missing.img")}, 1, "cannot be read"},
      {{"img-list"}, 2, "img-list: give exactly one archive"},
  };
  // Usage errors exit with 2 and unreadable archives with 1. Every case must leave standard output
  // empty.
  for (const Case &c : cases) {
    const auto result = folder.Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

} // namespace
} // namespace kindrel
