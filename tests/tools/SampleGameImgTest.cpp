#include "PackTestFolder.h"

#include "tests/support/ImgReader.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(SampleGameArchive, HoldsEachVehiclesModelAndTexturesInTheSanAndreasLayout) {
  PackTestFolder folder;
  ASSERT_EQ(folder.Run({"sample-game", folder.Path("game")}).status, 0);
  const std::string file = folder.Read("game/models/gta3.img");
  EXPECT_EQ(file.substr(0, 4), "VER2");
  EXPECT_EQ(file.size() % 2048, 0u);
  const ImgReader::Archive archive = ImgReader::ReadSA(file);
  EXPECT_TRUE(archive.problems.empty()) << testing::PrintToString(archive.problems);
  std::vector<std::string> expected;
  for (const char *vehicle : {"landstal", "premier", "admiral", "oceanic", "greenwoo"}) {
    expected.push_back(std::string(vehicle) + ".dff");
    expected.push_back(std::string(vehicle) + ".txd");
  }
  EXPECT_EQ(archive.Names(), expected);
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
  EXPECT_NE(listed.out.find("San Andreas archive, 10 entries"), std::string::npos) << listed.out;
}

} // namespace
} // namespace kindrel
