/*
 * Tests the removal of entries from a San Andreas IMG archive by a step of type 4. Each test
 * writes models/gta3.img, runs an installer built by the fixture and reads the archive back.
 * DeleteItems turns entry names into one delete step, ReadSA parses the resulting archive, and
 * Records lists the restore records the uninstaller holds for that archive. Tests that call
 * Uninstall rely on those records to bring the former bytes back. The cases cover a sole entry,
 * entry order, duplicate names, byte-wise name matching, a missing archive with and without an
 * uninstaller, and manual mode.
 */
#include "ImgInstallFixture.h"

#include "tests/support/ImgRestoreRecords.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using ImgTestBodies::Item;

class DeleteSA : public ImgInstallFixture {
protected:
  void SetUp() override { WriteGame("gta_sa.exe", "exe"); }

  // Each name becomes an item with empty data aimed at the game archive, and all the items go into
  // a single step of type 4.
  Outcome DeleteItems(const std::vector<std::string> &names,
                      const RunOptions &options = RunOptions()) {
    std::vector<Item> items;
    for (const std::string &name : names)
      items.push_back({GameArchive, name, ""});
    return Install(Installer({{4, ImgTestBodies::Delete(items)}}), options);
  }
  ImgReader::Archive ReadSA() const { return ReadArchive(ImgVersion::SA); }
  // "<undo> <entry>" for each restore record the uninstaller holds.
  std::vector<std::string> Records() const {
    // Reads the uninstaller file that the last run wrote, so the summary reflects only that run's
    // records.
    return ImgRestoreRecords::Summary(ImgRestoreRecords::Find(
        dir.ReadFile("game/Fennwick/Uninstall mod.run"), "models\\gta3.img"));
  }
};

TEST_F(DeleteSA, RemovingTheOnlyEntryLeavesAnEmptyDirectoryAndTheFileItsLength) {
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 3000)}});
  const std::string before = ReadGame("models/gta3.img");
  ASSERT_TRUE(DeleteItems({"a.dff"}).complete);
  const ImgReader::Archive after = ReadSA();
  EXPECT_EQ(after.entryCount, 0u);
  // The file keeps its former length: the removal rewrites the directory but does not cut the
  // entry's data off.
  EXPECT_EQ(ReadGame("models/gta3.img").size(), before.size());
  EXPECT_EQ(Records(), (std::vector<std::string>{"3 a.dff"}));

  ASSERT_TRUE(Uninstall().complete);
  EXPECT_TRUE(SameBytes(ReadGame("models/gta3.img"), before));
}

TEST_F(DeleteSA, KeepsTheOrderOfTheOtherEntries) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}, {"b.dff", "b"}, {"c.dff", "c"}, {"d.dff", "d"}});
  ASSERT_TRUE(DeleteItems({"b.dff"}).complete);
  EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff", "c.dff", "d.dff"}));
  // The slot after the new last record is cleared: a copy of the last
  // record there would let an undo take a changed archive for unchanged.
  const std::string file = ReadGame("models/gta3.img");
  // The header takes 8 bytes and each record 32, so with three records left the cleared slot
  // starts at 8 + 3 × 32 = 104.
  EXPECT_EQ(file.substr(8 + 3 * 32, 32), std::string(32, '\0'));
}

TEST_F(DeleteSA, OfTwoEntriesOfOneNameTheLastIsRemovedAndComesBackInItsPlace) {
  WriteArchive(ImgVersion::SA,
               {{"a.dff", Data('1', 10)}, {"b.dff", "b"}, {"a.dff", Data('2', 3000)}});
  const std::string before = ReadGame("models/gta3.img");
  ASSERT_TRUE(DeleteItems({"a.dff"}).complete);
  const ImgReader::Archive after = ReadSA();
  // The later a.dff is the one removed; the first, with its ten '1' bytes, stays at index 0.
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "b.dff"}));
  EXPECT_EQ(after.entries[0].data.substr(0, 10), Data('1', 10));
  ASSERT_TRUE(Uninstall().complete);
  EXPECT_TRUE(SameBytes(ReadGame("models/gta3.img"), before));
}

TEST_F(DeleteSA, NamesCompareByteForByteAndASecondRemovalFindsNothing) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}, {"b.dff", "b"}});
  // A.DFF differs in case from a.dff and so matches nothing; the second b.dff finds its entry
  // already gone.
  ASSERT_TRUE(DeleteItems({"A.DFF", "b.dff", "b.dff"}).complete);
  EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff"}));
  // Only the removal that changed the archive has anything to put back;
  // the others only say that their entry was not there.
  EXPECT_EQ(Records(), (std::vector<std::string>{"4 A.DFF", "3 b.dff", "4 b.dff"}));
  const std::string removed = ReadGame("models/gta3.img");
  ASSERT_TRUE(Uninstall().complete);
  EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff", "b.dff"}));
  // Once the uninstall has put b.dff back, the file can no longer equal the state in which b.dff
  // was removed.
  EXPECT_NE(ReadGame("models/gta3.img"), removed);
}

// Without an uninstaller a missing archive gets the plain box and the run
// goes on; while one is written the install fails with a box naming the
// file, and is rolled back.
TEST_F(DeleteSA, AMissingArchiveEndsTheStepOrTheInstall) {
  for (const bool uninstaller : {false, true}) {
    SCOPED_TRACE(uninstaller);
    dialogs.boxes.clear();
    // No archive is ever written in this test; clearing game/data keeps the first pass's after.txt
    // from showing up in the second pass.
    std::filesystem::remove_all(dir.PathOf("game/data"));
    const std::string installer = Installer({
        {4, ImgTestBodies::Delete({{GameArchive, "a.dff", ""}, {GameArchive, "b.dff", ""}})},
        {1, TestBodies::Copy({{"data\\after.txt", "after"}})},
    });
    RunOptions options;
    options.uninstaller = uninstaller;
    const auto outcome = Install(installer, options);
    EXPECT_TRUE(outcome.complete) << outcome.packageError;
    // With an uninstaller the failure rolls the install back, so the copy step after it leaves no
    // after.txt.
    EXPECT_EQ(outcome.rolledBack, uninstaller);
    EXPECT_EQ(dir.Exists("game/data/after.txt"), !uninstaller);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    if (uninstaller) {
      EXPECT_EQ(dialogs.boxes[0].caption, "Error!");
      EXPECT_EQ(dialogs.boxes[0].text, "Unable to complete import in IMG archive!\nThe file was "
                                       "not found. Error code - 2\nmodels\\gta3.img");
      EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error);
    } else {
      EXPECT_EQ(dialogs.boxes[0].caption, "");
      EXPECT_EQ(dialogs.boxes[0].text, "error");
      EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::None);
    }
  }
}

TEST_F(DeleteSA, ManualModeChangesNothing) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}});
  const std::string before = ReadGame("models/gta3.img");
  RunOptions options;
  options.autoInstall = false;
  ASSERT_TRUE(DeleteItems({"a.dff"}, options).complete);
  EXPECT_EQ(ReadGame("models/gta3.img"), before);
  // A removal leaves nothing to import by hand, so manual mode writes no numbered step into the
  // readme.
  EXPECT_EQ(ReadGame("mod/readme.txt").find("1) "), std::string::npos) << "no readme step";
}

} // namespace
} // namespace kindrel
