#include "ImgInstallFixture.h"

#include "tests/support/ImgRestoreRecords.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using Contents = std::multimap<std::string, std::string>;

// The archive restore records ("N9") beyond plain round trips: an archive
// that something else changed since, bytes the archive did not use, a
// missing archive, and records where they do not belong.
class ImgRestore : public ImgInstallFixture {
protected:
  void SetUp() override { WriteGame("gta_sa.exe", "exe"); }

  static RunOptions Named(const char *uninstaller) {
    RunOptions options;
    options.uninstallerName = uninstaller;
    return options;
  }
};

// Bytes at the end of an archive that no entry uses were there before the
// mod and stay, whatever order the mods are removed in; what the mods' own
// data took is cut off again.
TEST_F(ImgRestore, UnusedBytesAtTheEndSurviveAPutBackByName) {
  const std::string a = GameArchive;
  std::string archive = ImgBuilder::SA({{"e1.dff", Data('1', 3000)}, {"e2.dff", Data('2', 100)}});
  const size_t used = archive.size();
  archive += std::string(2 * 2048, 'J'); // left behind by some earlier tool
  WriteGame("models/gta3.img", archive);
  const Contents before = ReadArchive(ImgVersion::SA).Contents();

  PackageWriter modA = ModPackage();
  modA.AddStepRecord(3, ImgTestBodies::Install({{a, "e1.dff", Data('a', 9000)}, // moves
                                                {a, "a.dff", Data('A', 100)}}));
  PackageWriter modB = ModPackage();
  modB.AddStepRecord(3, ImgTestBodies::Install({{a, "b.dff", Data('B', 5000)}}));
  ASSERT_TRUE(Install(WriteInstaller(modA, "a.run"), Named("Uninstall a.run")).complete);
  ASSERT_TRUE(Install(WriteInstaller(modB, "b.run"), Named("Uninstall b.run")).complete);
  EXPECT_EQ(ReadGame("models/gta3.img").substr(used, 2 * 2048), std::string(2 * 2048, 'J'));

  // A first: B's header change makes every record of A fall back to names.
  ASSERT_TRUE(Uninstall(Named("Uninstall a.run")).complete);
  const ImgReader::Archive onlyB = ReadArchive(ImgVersion::SA);
  EXPECT_TRUE(onlyB.problems.empty()) << testing::PrintToString(onlyB.problems);
  EXPECT_EQ(onlyB.Names(), (std::vector<std::string>{"e1.dff", "e2.dff", "b.dff"}));
  EXPECT_EQ(onlyB.Find("e1.dff")->data, before.find("e1.dff")->second) << "back in its sectors";
  EXPECT_EQ(onlyB.Find("e1.dff")->offset, 1u);

  ASSERT_TRUE(Uninstall(Named("Uninstall b.run")).complete);
  const std::string after = ReadGame("models/gta3.img");
  EXPECT_EQ(ReadArchive(ImgVersion::SA).Contents(), before);
  EXPECT_EQ(after.size(), archive.size()) << "cut back to the former length, not below";
  EXPECT_EQ(after.substr(used), std::string(2 * 2048, 'J'));
  EXPECT_TRUE(dialogs.boxes.empty());
}

// An entry another tool added after the install lies past the mod's own
// additions: cutting the files back to their former lengths would lose it.
// The mod's removal sees the changed lengths and puts its entries back by
// name instead, leaving the other entry alone.
TEST_F(ImgRestore, AnEntryAddedSinceIsNotCutAwayWithTheMod) {
  WriteArchive(ImgVersion::VC, {{"x.dff", Data('X', 2048)}, {"y.dff", Data('Y', 2048)}});
  const std::string a = GameArchive;
  RunOptions options;
  options.version = ImgVersion::VC;
  ASSERT_TRUE(Install(Installer({{3, ImgTestBodies::Install({{a, "x.dff", Data('x', 2048)},
                                                             {a, "new.dff", Data('n', 10)}})}}),
                      options)
                  .complete);
  // Some other tool appends an entry of its own to both files.
  const std::string img = ReadGame("models/gta3.img");
  WriteGame("models/gta3.img", img + Data('t', 2048));
  std::string record(32, '\0');
  ImgBuilder::PutU32(record, 0, uint32_t(img.size() / 2048));
  ImgBuilder::PutU32(record, 4, 1);
  record.replace(8, 5, "t.dff");
  WriteGame("models/gta3.dir", ReadGame("models/gta3.dir") + record);

  ASSERT_TRUE(Uninstall(options).complete);
  const ImgReader::Archive after = ReadArchive(ImgVersion::VC);
  EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"x.dff", "y.dff", "t.dff"}));
  EXPECT_EQ(after.Find("x.dff")->data, Data('X', 2048)) << "put back by name";
  EXPECT_EQ(after.Find("t.dff")->data, Data('t', 2048)) << "the other tool's entry stays";
}

TEST_F(ImgRestore, AMissingArchiveIsLeftAloneByTheUninstaller) {
  WriteArchive(ImgVersion::SA, {{"a.dff", "a"}});
  ASSERT_TRUE(
      Install(Installer({{3, ImgTestBodies::Install({{GameArchive, "b.dff", "b"}})}})).complete);
  std::filesystem::remove(dir.PathOf("game/models/gta3.img"));
  const auto removed = Uninstall();
  EXPECT_TRUE(removed.complete) << removed.packageError;
  EXPECT_FALSE(removed.rolledBack);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(dir.Exists("game/models/gta3.img"));
}

// Installers never hold restore records. One found there is read past
// without touching the archive, and the records after it run.
TEST_F(ImgRestore, ARecordInAnInstallerIsReadPastAndIgnored) {
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 3000)}});
  const std::string archive = ReadGame("models/gta3.img");
  ASSERT_TRUE(
      Install(Installer({{3, ImgTestBodies::Install({{GameArchive, "a.dff", "new"}})}})).complete);
  const std::string uninstaller = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  const auto records = ImgRestoreRecords::Find(uninstaller, GameArchive);
  ASSERT_EQ(records.size(), 1u);
  const std::string body =
      uninstaller.substr(records[0].at + 5, records[0].end - records[0].at - 5);
  const std::string changed = ReadGame("models/gta3.img");

  PackageBody restore;
  restore.Bytes(body);
  PackageWriter writer = ModPackage();
  writer.AddStepRecord(9, restore);
  writer.AddStepRecord(1, TestBodies::Copy({{"after.txt", "after"}}));
  const auto outcome = Install(WriteInstaller(writer, "odd.run"));
  EXPECT_TRUE(outcome.complete) << outcome.packageError;
  EXPECT_FALSE(outcome.rolledBack);
  EXPECT_EQ(ReadGame("models/gta3.img"), changed) << "not put back by an installer";
  EXPECT_NE(changed, archive);
  EXPECT_EQ(ReadGame("after.txt"), "after");
}

} // namespace
} // namespace kindrel
