/*
 * Fault-injection tests for the rollback of a three-step install. A counting pass over a clean run
 * learns how many opens, creates, reads, writes and deletes it does. Each failure is then armed on
 * its own in a fresh game folder. Whatever fails, the folder must end as it began, with at most
 * one error box in the chosen language. Short writes must be reported as a full disk, and cut-off
 * installers must never complete without rolling back.
 */
#include "FileInstallFixture.h"

#include "tests/support/FailurePoints.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Three steps touching replaced, new, deleted and nested files.
class Rollback : public FileInstallFixture {
protected:
  // Step 1 replaces data\a.txt and adds b.txt. Step 2 deletes c.txt and the absent missing.txt. A
  // second step 1 adds a 0x180000-byte (1.5 MiB) file two folders deep, so creates, writes and
  // deletes all occur across several steps.
  void SetUp() override {
    PackageWriter writer = ModPackage();
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\a.txt", "new a"}, {"b.txt", "new b"}}));
    writer.AddStepRecord(2, TestBodies::Delete({"c.txt", "missing.txt"}));
    writer.AddStepRecord(1,
                         TestBodies::Copy({{"models\\deep\\d.dff", std::string(0x180000, 'd')}}));
    installer = WriteInstaller(writer);
  }

  // Called before every attempt: it drops whatever the last run left, rebuilds the same files and
  // clears the boxes, so each run starts from one known folder.
  void ResetGame() {
    std::filesystem::remove_all(dir.PathOf("game"));
    dir.WriteFile("game/gta_sa.exe", "exe");
    dir.WriteFile("game/data/a.txt", "old a");
    dir.WriteFile("game/c.txt", "old c");
    dialogs.boxes.clear();
  }

  std::string installer;
};

TEST_F(Rollback, AFailureAtAnyOperationGivesBackTheFormerFolder) {
  ResetGame();
  const Files before = GameFiles();
  FaultFileSystem counter(files);
  ASSERT_TRUE(Install(installer, counter, {}).complete);
  ASSERT_TRUE(dialogs.boxes.empty());

  // The codes match those the messages in the next test spell out: 5 for access denied, 112 for no
  // free space, 32 for locked by another process.
  const auto points = FailurePoints(counter, {{FaultOp::Open, 5},
                                              {FaultOp::Create, 5},
                                              {FaultOp::Read, 5},
                                              {FaultOp::Write, 112},
                                              {FaultOp::Delete, 32}});
  for (const FailurePoint &point : points) {
    ResetGame();
    FaultFileSystem faulty(files);
    point.Arm(faulty);
    const auto outcome = Install(installer, faulty, {});
    const std::string where = point.Name();
    // Exactly one armed failure must fire, so each point really interrupts the run.
    ASSERT_EQ(faulty.Fired(), 1) << where;
    EXPECT_EQ(GameFiles(), before) << where;
    EXPECT_TRUE(outcome.rolledBack || !outcome.complete) << where;
    // A run that never started may have found no package to speak of;
    // every other failure is told in exactly one box.
    if (outcome.rolledBack || !dialogs.boxes.empty()) {
      ASSERT_EQ(dialogs.boxes.size(), 1u) << where;
      EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error) << where;
      EXPECT_TRUE(dialogs.boxes[0].taskModal) << where;
    }
  }
  EXPECT_GT(points.size(), 20u) << "the table must reach every step";
}

TEST_F(Rollback, TheErrorBoxNamesTheCauseInTheLanguageSet) {
  struct Case {
    FaultOp op;
    int k; // counted among operations of that kind
    uint32_t code;
    std::string language;
    std::string caption;
    std::string text;
  };
  // Creates: 1 the uninstaller, 2 data\a.txt. Deletes: 1 c.txt.
  const Case cases[] = {
      {FaultOp::Create, 2, 5, "EN", "Error!",
       "Copying cannot be completed! Access is denied: {game}/data/a.txt. Error code - 5 The "
       "previous actions will be rolled back"},
      {FaultOp::Create, 2, 32, "EN", "Error!",
       "Copying cannot be completed! One of the files is locked by another process! "
       "({game}/data/a.txt) The previous actions will be rolled back"},
      {FaultOp::Create, 2, 112, "DE", "Irrung",
       "Kopieren kann nicht abgeschlossen werden! Kein Freier Speicherplatz! ({game}/data/a.txt) "
       "Die vorangegangen Aktionen werden zuruckgesetzt"},
      {FaultOp::Create, 2, 33, "RU", "Ошибка!",
       "Не удается завершить операцию копирования! Один из файлов заблокирован другим процессом! "
       "({game}/data/a.txt) Будет произведен откат предыдущих действий."},
      {FaultOp::Create, 1, 5, "EN", "Installation error!",
       "Installation cannot be continued. Error creating uninstalling file! Access is denied: "
       "{game}/Fennwick/Uninstall mod.run. Error code - 5"},
      {FaultOp::Delete, 1, 5, "EN", "Error!",
       "Unable to complete the deletion! Access is denied: {game}/c.txt. Error code - 5 The "
       "previous actions will be rolled back."},
      {FaultOp::Delete, 1, 32, "DE", "Irrung!",
       "Das Loschen kann nicht abgeschlossen werden! Eine\u00A0Datei wird von einem anderen "
       "Prozess gesperrt! ({game}/c.txt)  Die vorangegangen Aktionen werden zuruckgesetzt."},
      // The French table has no words of its own: the reason reads English.
      {FaultOp::Delete, 1, 5, "FR", "", " Access is denied: {game}/c.txt. (5) "},
  };
  for (const Case &c : cases) {
    ResetGame();
    const Files before = GameFiles();
    FaultFileSystem faulty(files);
    // Failing the first create hits the uninstaller itself, before any game file is touched, which
    // is why that case's text carries no rollback sentence.
    faulty.FailAt(c.op, c.k, c.code);
    RunOptions options;
    options.language = c.language;
    Install(installer, faulty, options);
    EXPECT_EQ(GameFiles(), before) << c.text;
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.text;
    // The boxes name files by their path in this test's game folder.
    std::string expected = c.text;
    // Only the first "{game}" (six characters) is replaced; every case text holds at most one.
    if (const size_t at = expected.find("{game}"); at != std::string::npos)
      expected.replace(at, 6, dir.PathOf("game"));
    EXPECT_EQ(dialogs.boxes[0].caption, c.caption);
    EXPECT_EQ(dialogs.boxes[0].text, expected);
  }
}

TEST_F(Rollback, AFullDiskWhileCopyingSaysSo) {
  ResetGame();
  const Files before = GameFiles();
  // Writes: the uninstaller's image and header come first; the copy of
  // a.txt is the first write to a game file after its undo record.
  FaultFileSystem counter(files);
  Install(installer, counter, {});
  // Each of the clean run's writes is cut short in turn, so the full-disk path is met at every
  // write.
  for (int k = 1; k <= counter.Count(FaultOp::Write); ++k) {
    ResetGame();
    FaultFileSystem faulty(files);
    faulty.ShortWriteAt(k);
    Install(installer, faulty, {});
    ASSERT_EQ(dialogs.boxes.size(), 1u) << "write #" << k;
    const std::string &text = dialogs.boxes[0].text;
    // Either wording counts: the message may name the full disk in words or carry only the code
    // 112.
    const bool named = text.find("Out of disk space!") != std::string::npos ||
                       text.find("Error code - 112") != std::string::npos;
    EXPECT_TRUE(named) << "write #" << k << ": " << text;
    EXPECT_EQ(GameFiles(), before) << "write #" << k;
  }
}

TEST_F(Rollback, EveryTruncationOfTheInstallerLeavesTheFolderAsItWas) {
  const std::string whole = dir.ReadFile("mod.run");
  // The last four bytes of the installer, read little-endian, give the image length. What lies
  // between the image and those four bytes is the package that gets cut.
  const uint32_t image = uint32_t(uint8_t(whole[whole.size() - 4])) |
                         uint32_t(uint8_t(whole[whole.size() - 3])) << 8 |
                         uint32_t(uint8_t(whole[whole.size() - 2])) << 16 |
                         uint32_t(uint8_t(whole[whole.size() - 1])) << 24;
  // With the 13-byte stride the cuts run 0, 13, ..., 8996, 9009. Past 9000 they jump by 40009, to
  // 49018 and on through the large file.
  const size_t package = whole.size() - 4 - image;
  // A prime stride through the headers and small records meets every field
  // at some offset; a wide one crosses the large file's data.
  for (size_t cut = 0; cut < package; cut += cut < 9000 ? 13 : 40009) {
    ResetGame();
    const Files before = GameFiles();
    // Keeps the image and the first cut bytes of the package, then appends the original four-byte
    // trailer so the image length still reads the same.
    dir.WriteFile("cut.run", whole.substr(0, image + cut) + whole.substr(whole.size() - 4));
    const auto outcome = Install(dir.PathOf("cut.run"), files, {});
    // Every cut must end incomplete or rolled back; a clean completion is never accepted.
    EXPECT_FALSE(outcome.complete && !outcome.rolledBack) << "cut " << cut;
    EXPECT_EQ(GameFiles(), before) << "cut " << cut;
  }
}

} // namespace
} // namespace kindrel
