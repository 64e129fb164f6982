/*
 * Checks the Vice City archive actions, where names and offsets live in the .dir file beside
 * models/gta3.img. Each test writes an archive with ImgInstallFixture, runs one install or delete
 * step over a list of items, then reads the archive back with ReadVC or compares raw files. The
 * fixture always sets the VC version, which reading, uninstalling and the item steps all need.
 */
#include "ImgInstallFixture.h"

#include <filesystem>

namespace kindrel {
namespace {

using ImgTestBodies::Item;

// The Vice City actions: the directory is the `.dir` file beside the `.img`.
class ArchiveVC : public ImgInstallFixture {
protected:
  void SetUp() override { WriteGame("gta-vc.exe", "exe"); }

  // Action number 3 builds an import body and any other number a delete body; the tests use 4 for
  // deleting.
  Outcome Run(int number, const std::vector<Item> &items, RunOptions options = RunOptions()) {
    options.version = ImgVersion::VC;
    const PackageBody body =
        number == 3 ? ImgTestBodies::Install(items) : ImgTestBodies::Delete(items);
    return Install(Installer({{number, body}}), options);
  }
  static Item Put(const std::string &entry, const std::string &data = {}) {
    return {GameArchive, entry, data};
  }
  ImgReader::Archive ReadVC() const { return ReadArchive(ImgVersion::VC); }
};

TEST_F(ArchiveVC, TwoItemsOfOneNewNameMakeOneEntry) {
  WriteArchive(ImgVersion::VC, {{"a.dff", Data('A', 10)}});
  const size_t img = ReadGame("models/gta3.img").size();
  ASSERT_TRUE(Run(3, {Put("new.dff", Data('x', 3000)), Put("new.dff", Data('y', 5000))}).complete);
  const ImgReader::Archive after = ReadVC();
  EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "new.dff"}));
  // The archive grows in 2048-byte sectors. The 3000-byte item takes two new sectors at the end.
  // The 5000-byte one needs three, does not fit, and goes after them: 5000 bytes padded with 1144
  // zeros to 6144.
  EXPECT_EQ(after.entries[1].offset, img / 2048 + 2) << "grown past its two sectors: moved";
  EXPECT_EQ(after.entries[1].data, Data('y', 5000) + std::string(1144, '\0'));
}

TEST_F(ArchiveVC, APartialRecordAtTheEndOfTheDirectoryIsIgnored) {
  WriteArchive(ImgVersion::VC, {{"a.dff", "a"}});
  WriteGame("models/gta3.dir", ReadGame("models/gta3.dir") + "partial");
  ASSERT_TRUE(Run(3, {Put("a.dff", "new a"), Put("b.dff", "b")}).complete);
  const std::string dirFile = ReadGame("models/gta3.dir");
  // Each directory record is 32 bytes with the name 8 bytes in. The 7 trailing bytes stay where
  // they are, and b.dff's record starts at 39. a.dff is replaced in its old place.
  EXPECT_EQ(dirFile.size(), 32u + 7 + 32) << "the new record follows the partial one";
  EXPECT_EQ(dirFile.substr(32, 7), "partial");
  EXPECT_EQ(dirFile.substr(39 + 8, 5), "b.dff");
  EXPECT_EQ(ReadVC().entries[0].data.substr(0, 5), "new a");
}

TEST_F(ArchiveVC, RemovingShortensTheDirectoryAndKeepsTheData) {
  WriteArchive(ImgVersion::VC, {{"a.dff", "a"}, {"b.dff", "b"}, {"c.dff", "c"}});
  const auto before = ArchiveFiles();
  const std::string img = ReadGame("models/gta3.img");
  // The second item names the same entry in other letter case. Three 32-byte records become two,
  // and the .img bytes stay as they were.
  ASSERT_TRUE(Run(4, {Put("b.dff"), Put("B.DFF")}).complete);
  EXPECT_EQ(ReadGame("models/gta3.dir").size(), 64u);
  EXPECT_EQ(ReadGame("models/gta3.img"), img);
  EXPECT_EQ(ReadVC().Names(), (std::vector<std::string>{"a.dff", "c.dff"}));
  RunOptions options;
  options.version = ImgVersion::VC;
  ASSERT_TRUE(Uninstall(options).complete);
  EXPECT_TRUE(SameFiles(ArchiveFiles(), before)) << "the record back in its place";
}

TEST_F(ArchiveVC, TheModelChoiceRenamesByFileNameOnly) {
  const std::string config = "[DEFAULT_N3]\r\n0=oceanic.dff\r\n1=oceanic.txd\r\n"
                             "[N3]\r\n0=bravura.dff\r\n1=bravura.txd\r\n";
  WriteArchive(ImgVersion::VC, {{"a.dff", "a"}});
  RunOptions options;
  options.prepare = [&](TVxActionManager &manager) { manager.DataConfig.SetDataString(config); };
  // DEFAULT_N3 and N3 pair names by index, so "Oceanic.txd" is imported as "bravura.txd", whatever
  // its case. "oceanic2.txd" is a different file name and keeps it.
  ASSERT_TRUE(Run(3, {Put("Oceanic.txd", "t"), Put("oceanic2.txd", "2")}, options).complete);
  EXPECT_EQ(ReadVC().Names(), (std::vector<std::string>{"a.dff", "bravura.txd", "oceanic2.txd"}));
}

TEST_F(ArchiveVC, ALongNameAndAMissingDirectoryFail) {
  WriteArchive(ImgVersion::VC, {{"a.dff", "a"}});
  // A 24-character entry name fails the step, which is rolled back, leaving the archive unchanged.
  const auto longName = Run(3, {Put(std::string(24, 'n'), "x")});
  EXPECT_TRUE(longName.rolledBack);
  EXPECT_EQ(ReadVC().Names(), (std::vector<std::string>{"a.dff"}));

  std::filesystem::remove(dir.PathOf("game/models/gta3.dir"));
  const std::string img = ReadGame("models/gta3.img");
  // Without the .dir file, the run rolls back only when an uninstaller is being written; either
  // way one box is shown and the .img is left alone.
  for (const bool uninstaller : {true, false}) {
    SCOPED_TRACE(uninstaller);
    dialogs.boxes.clear();
    RunOptions options;
    options.uninstaller = uninstaller;
    const auto missing = Run(3, {Put("b.dff", "b")}, options);
    EXPECT_EQ(missing.rolledBack, uninstaller);
    EXPECT_EQ(ReadGame("models/gta3.img"), img);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // While an uninstaller is written the box names the missing file.
    // Without a detail line the cause names the archive.
    EXPECT_EQ(dialogs.boxes[0].text,
              std::string("Unable to complete import in IMG archive!\nThe file was not found") +
                  (uninstaller ? ". Error code - 2\nmodels\\gta3.dir"
                               : ": " + dir.PathOf("game/models/gta3.img") + ". Error code - 2"));
  }
}

TEST_F(ArchiveVC, TheReadmeNamesOneTool) {
  WriteArchive(ImgVersion::VC, {{"a.dff", "a"}});
  RunOptions options;
  options.autoInstall = false;
  options.language = "DE";
  ASSERT_TRUE(Run(3, {Put("oceanic.dff", "d")}, options).complete);
  // In manual mode the item is copied under mod/Import in IMG with its archive folder, and the
  // readme gets a section that tells how to import it.
  EXPECT_EQ(ReadGame("mod/Import in IMG/models/oceanic.dff"), "d");
  const std::string readme = ReadGame("mod/readme.txt");
  const std::string expected =
      "1) Importieren von Dateien in das Spiel-Archiv:\r\n"
      "Mit dem Programm IMGTool 2.0 oder Crazy IMG Editor importieren Sie von Dateien aus einem "
      "Ordner \"Import in IMG\" Datei(en)\r\n"
      "Datei(en) oceanic.dff in das Archiv - Kann IMG Archiv nicht entschlusseln!\\models\\gta3.img"
      "\r\n\r\n"
      "Die Download-Link fuer IMGTool 2.0 ist hier: https://fennwick.example/tools/imgtool-2.0/\r\n"
      "-------------------------------------------------------------\r\n";
  EXPECT_NE(readme.find(expected), std::string::npos) << readme;
}

} // namespace
} // namespace kindrel
