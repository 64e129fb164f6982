#include "ImgInstallFixture.h"

#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using ImgTestBodies::Item;

class DeleteSA : public ImgInstallFixture {
protected:
  void SetUp() override { WriteGame("gta_sa.exe", "exe"); }

  Outcome DeleteItems(const std::vector<std::string> &names,
                      const RunOptions &options = RunOptions()) {
    std::vector<Item> items;
    for (const std::string &name : names)
      items.push_back({GameArchive, name, ""});
    return Install(Installer({{4, ImgTestBodies::Delete(items)}}), options);
  }
  ImgReader::Archive ReadSA() const { return ReadArchive(ImgVersion::SA); }
  // The kinds and entry names of the uninstaller's step records.
  std::vector<std::string> UndoBlocks() const {
    const std::string file = dir.ReadFile("game/Fennwick/Uninstall mod.run");
    const std::string marker = "models\\gta3.img";
    std::vector<std::string> blocks;
    for (size_t at = file.find(marker); at != std::string::npos; at = file.find(marker, at + 1)) {
      const char number = file[at - 8];
      const std::string name = file.substr(at + 1024, 100);
      blocks.push_back(std::string(1, char('0' + number)) + " " + name.substr(0, name.find('\0')) +
                       " " + std::to_string(ImgReader::U32(file, at + 1124)));
    }
    return blocks;
  }
};

TEST_F(DeleteSA, RemovingTheOnlyEntryLeavesAnEmptyDirectoryAndTheFileItsLength) {
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 3000)}});
  const size_t length = ReadGame("models/gta3.img").size();
  ASSERT_TRUE(DeleteItems({"a.dff"}).complete);
  const ImgReader::Archive after = ReadSA();
  EXPECT_EQ(after.entryCount, 0u);
  EXPECT_EQ(ReadGame("models/gta3.img").size(), length);
  EXPECT_EQ(UndoBlocks(), (std::vector<std::string>{"3 a.dff 4096"}));

  ASSERT_TRUE(Uninstall().complete);
  EXPECT_EQ(ReadSA().Summary(),
            ImgReader::ReadSA(ImgBuilder::SA({{"a.dff", Data('A', 3000)}})).Summary());
}

TEST_F(DeleteSA, KeepsTheOrderOfTheOtherEntries) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}, {"b.dff", "b"}, {"c.dff", "c"}, {"d.dff", "d"}});
  ASSERT_TRUE(DeleteItems({"b.dff"}).complete);
  EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff", "c.dff", "d.dff"}));
  // The slot after the new last record keeps its bytes.
  const std::string file = ReadGame("models/gta3.img");
  EXPECT_EQ(file.substr(8 + 3 * 32 + 8, 5), std::string("d.dff"));
}

TEST_F(DeleteSA, OfTwoEntriesOfOneNameTheFirstIsSavedAndTheLastRemoved) {
  WriteArchive(ImgVersion::SA,
               {{"a.dff", Data('1', 10)}, {"b.dff", "b"}, {"a.dff", Data('2', 3000)}});
  ASSERT_TRUE(DeleteItems({"a.dff"}).complete);
  const ImgReader::Archive after = ReadSA();
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "b.dff"}));
  EXPECT_EQ(after.entries[0].data.substr(0, 10), Data('1', 10));
  EXPECT_EQ(UndoBlocks(), (std::vector<std::string>{"3 a.dff 2048"}))
      << "the first one's data, one sector";
}

TEST_F(DeleteSA, NamesCompareByteForByteAndASecondRemovalFindsNothing) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}, {"b.dff", "b"}});
  ASSERT_TRUE(DeleteItems({"A.DFF", "b.dff", "b.dff"}).complete);
  EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff"}));
  // An entry not found still gets a removal block.
  EXPECT_EQ(UndoBlocks(), (std::vector<std::string>{"4 A.DFF 0", "3 b.dff 2048", "4 b.dff 0"}));
}

TEST_F(DeleteSA, AMissingArchiveShowsAPlainBoxAndTheRunGoesOn) {
  const std::string installer = Installer({
      {4, ImgTestBodies::Delete({{GameArchive, "a.dff", ""}, {GameArchive, "b.dff", ""}})},
      {1, TestBodies::Copy({{"data\\after.txt", "after"}})},
  });
  const auto outcome = Install(installer);
  EXPECT_TRUE(outcome.complete) << outcome.packageError;
  EXPECT_FALSE(outcome.rolledBack);
  EXPECT_EQ(ReadGame("data/after.txt"), "after");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].caption, "");
  EXPECT_EQ(dialogs.boxes[0].text, "error");
  EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::None);
}

TEST_F(DeleteSA, ManualModeChangesNothing) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}});
  const std::string before = ReadGame("models/gta3.img");
  RunOptions options;
  options.autoInstall = false;
  ASSERT_TRUE(DeleteItems({"a.dff"}, options).complete);
  EXPECT_EQ(ReadGame("models/gta3.img"), before);
  EXPECT_EQ(ReadGame("mod/readme.txt").find("1) "), std::string::npos) << "no readme step";
}

} // namespace
} // namespace kindrel
