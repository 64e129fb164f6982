#include "ImgInstallFixture.h"

#include "tests/support/FailurePoints.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

// A failure injected at every file operation of an install, one run per
// operation. Whatever happens, the archive ends byte for byte as it was and
// nothing else in the game changes: through the rollback, which then also
// deletes the uninstaller it used up, or else through the uninstaller the
// run wrote.
class ImgRollback : public ImgInstallFixture {
protected:
  struct Scenario {
    const char *label;
    ImgVersion version;
    bool encrypted;
    std::vector<std::pair<int, PackageBody>> steps;
  };

  void ResetGame(const Scenario &s) {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGame("gta_sa.exe", "exe");
    WriteGame("data/a.txt", "old a");
    // The lowest entry lies right after the directory, so adding an entry
    // has to move it first (SA and IV).
    // The entry removed sits near the start, so removing it shifts the
    // records after it.
    std::vector<ImgBuilder::Entry> entries;
    for (int i = 0; i < 63; ++i)
      entries.push_back({"filler" + std::to_string(i) + ".dff", Data(char('a' + i % 20), 700)});
    entries.insert(entries.begin() + 1, {"remove.me", Data('R', 100)});
    entries.push_back({"oceanic.dff", Data('O', 5000)});
    entries.push_back({"oceanic.txd", Data('T', 2048)});
    WriteArchive(s.version, entries, s.encrypted);
    dialogs.boxes.clear();
  }

  void RunTable(const Scenario &s) {
    SCOPED_TRACE(s.label);
    const std::string installer = Installer(s.steps);
    RunOptions options;
    options.version = s.version;
    options.key = ImgEncryption::TestKey();

    ResetGame(s);
    const auto before = ArchiveFiles();
    const auto others = OtherFiles();
    FaultFileSystem counter(files);
    ASSERT_TRUE(Install(installer, counter, options).complete);
    ASSERT_TRUE(dialogs.boxes.empty());
    ASSERT_FALSE(SameFiles(ArchiveFiles(), before)) << "the scenario changes the archive";

    const auto points = FailurePoints(counter, {{FaultOp::Open, 5},
                                                {FaultOp::Open, 32},
                                                {FaultOp::Create, 5},
                                                {FaultOp::Read, 5},
                                                {FaultOp::Write, 112}});
    int runs = 0;
    int rolledBack = 0;
    for (const FailurePoint &point : points) {
      const std::string where = std::string(s.label) + " " + point.Name();
      ResetGame(s);
      FaultFileSystem faulty(files);
      point.Arm(faulty);
      const auto outcome = Install(installer, faulty, options);
      ASSERT_EQ(faulty.Fired(), 1) << where;
      const bool uninstallerLeft = dir.Exists("game/Fennwick/Uninstall mod.run");
      if (outcome.rolledBack && outcome.complete) {
        EXPECT_FALSE(uninstallerLeft) << where << ": the used-up uninstaller is deleted";
      } else if (outcome.complete && uninstallerLeft) {
        // A failure that did not stop the install (a file the program only
        // reads, say): the uninstaller it wrote takes everything back out.
        ASSERT_TRUE(Uninstall(options).complete) << where;
      }
      EXPECT_TRUE(SameFiles(ArchiveFiles(), before)) << where;
      EXPECT_EQ(OtherFiles(), others) << where;
      // No failure goes unnoticed, and none is told twice.
      if (outcome.rolledBack) {
        ASSERT_EQ(dialogs.boxes.size(), 1u) << where;
        EXPECT_FALSE(dialogs.boxes[0].text.empty()) << where;
      }
      rolledBack += outcome.rolledBack ? 1 : 0;
      ++runs;
    }
    EXPECT_GT(runs, 30) << "the table must reach every step";
    EXPECT_GT(rolledBack, runs * 3 / 4) << "failures are answered by a rollback";
  }

  std::map<std::string, std::string> OtherFiles() const {
    auto snapshot = GameFiles();
    snapshot.erase("models/gta3.img");
    snapshot.erase("models/gta3.dir");
    return snapshot;
  }
};

std::vector<std::pair<int, PackageBody>> FullMod() {
  const std::string a = ImgInstallFixture::GameArchive;
  return {
      {1, TestBodies::Copy({{"data\\a.txt", "new a"}})},
      {3, ImgTestBodies::Install({{a, "oceanic.dff", ImgInstallFixture::Data('o', 6000)},
                                  {a, "oceanic.txd", ImgInstallFixture::Data('t', 5000)},
                                  {a, "bravura.dff", ImgInstallFixture::Data('B', 3000)}})},
      {4, ImgTestBodies::Delete({{a, "remove.me", ""}, {a, "missing.dff", ""}})},
  };
}

TEST_F(ImgRollback, SanAndreas) {
  RunTable({"SA", ImgVersion::SA, false, FullMod()});
}

TEST_F(ImgRollback, ViceCity) {
  RunTable({"VC", ImgVersion::VC, false, FullMod()});
}

TEST_F(ImgRollback, GtaIv) {
  RunTable({"IV", ImgVersion::IV, false, FullMod()});
}

TEST_F(ImgRollback, GtaIvEncrypted) {
  RunTable({"IV encrypted", ImgVersion::IV, true, FullMod()});
}

TEST_F(ImgRollback, EveryTruncationOfTheInstallerLeavesTheArchiveAsItWas) {
  const Scenario s{"SA cut", ImgVersion::SA, false, FullMod()};
  const std::string installer = Installer(s.steps);
  const std::string whole = dir.ReadFile("mod.run");
  const uint32_t image = ImgReader::U32(whole, whole.size() - 4);
  const size_t package = whole.size() - 4 - image;
  RunOptions options;
  // A prime stride meets every field of the records at some offset.
  for (size_t cut = 0; cut < package; cut += 211) {
    ResetGame(s);
    const auto before = ArchiveFiles();
    const auto others = OtherFiles();
    dir.WriteFile("cut.run", whole.substr(0, image + cut) + whole.substr(whole.size() - 4));
    const auto outcome = Install(dir.PathOf("cut.run"), files, options);
    EXPECT_FALSE(outcome.complete && !outcome.rolledBack) << "cut " << cut;
    EXPECT_TRUE(SameFiles(ArchiveFiles(), before)) << "cut " << cut;
    EXPECT_EQ(OtherFiles(), others) << "cut " << cut;
  }
}

} // namespace
} // namespace kindrel
