/*
 * Checks that a plan run agrees with the real install it predicts. The plan runs an installer
 * without changing the game folder; the same installer then runs for real through UnattendedRun,
 * and the exit code, problem messages, the kind and sizes of each file change, archive entries and
 * text diffs are compared with snapshots taken before and after. Patch applies each unified diff
 * to the old lines to prove it yields the new ones, and LinesOf splits file bytes with TextFile on
 * both sides. A second test plans changes to archives of several versions, one of them encrypted,
 * and checks the entries listed and the letter-case warning.
 */
#include "tests/support/GameFolderFixture.h"
#include "tests/support/RandomMod.h"

#include "actions/text/TextFile.h"
#include "plan/PlanRun.h"
#include "run/UnattendedRun.h"

#include "platform/posix/PosixProcesses.h"
#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/ImgReader.h"
#include "tests/support/ImgTestBodies.h"
#include "tests/support/TestBodies.h"

#include <cstdio>
#include <sstream>

namespace kindrel {
namespace {

// Splits bytes into lines with TextFile::Load, so the lines before and after are cut the same way.
std::vector<std::string> LinesOf(const std::string &bytes) {
  TextFile text;
  return text.Load(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

// Applies a unified diff to the lines it was made from; the lines of every
// hunk's context and removals must stand where the hunk says.
testing::AssertionResult Patch(const std::vector<std::string> &before, const std::string &diff,
                               std::vector<std::string> &after) {
  std::istringstream in(diff);
  std::string line;
  size_t at = 0;          // lines of before used so far
  std::getline(in, line); // ---
  std::getline(in, line); // +++
  while (std::getline(in, line)) {
    // A hunk header only moves the cursor: the lines of before skipped since the last hunk are
    // copied across unchanged.
    if (line.starts_with("@@ -")) {
      // std::stoul stops at the first non-digit, so "@@ -15,6 +15,6 @@" gives 15.
      size_t start = std::stoul(line.substr(4));
      const size_t comma = line.find(',');
      const size_t space = line.find(' ', 4);
      const bool empty = comma < space && line.substr(comma + 1, space - comma - 1) == "0";
      // For "-N,0" the hunk sits after line N, which is already the zero-based index of the next
      // line; otherwise the one-based start drops by one. "@@ -0,0 +1 @@" gives 0 and "@@ -2,7"
      // gives 1.
      start = empty ? start : start - 1;
      // A start before the cursor would reuse lines that an earlier hunk already consumed.
      if (start < at)
        return testing::AssertionFailure() << "hunks overlap: " << line;
      after.insert(after.end(), before.begin() + ptrdiff_t(at), before.begin() + ptrdiff_t(start));
      at = start;
      continue;
    }
    const std::string text = line.substr(1);
    if (line[0] == '+') {
      after.push_back(text);
      continue;
    }
    // Context and removal lines must match before at the cursor; a removal moves the cursor
    // without copying the line.
    if (at >= before.size() || before[at] != text)
      return testing::AssertionFailure() << "line " << at + 1 << " is not \"" << text << "\"";
    if (line[0] == ' ')
      after.push_back(text);
    ++at;
  }
  // Lines after the last hunk carry over unchanged.
  after.insert(after.end(), before.begin() + ptrdiff_t(at), before.end());
  return testing::AssertionSuccess();
}

// A plan runs the real installer over a file system that changes nothing;
// what it reports is then compared with what the real install does.
class Plan : public GameFolderFixture {
protected:
  // Both log streams of the real run go to /dev/null, so its output stays out of the test log.
  void SetUp() override { log = std::fopen("/dev/null", "w"); }
  void TearDown() override { std::fclose(log); }

  UnattendedRun::Options Options() const {
    UnattendedRun::Options options;
    options.gameDir = dir.PathOf("game");
    return options;
  }

  // Compares an archive's planned entries with what differs between its before and after bytes
  // read as SA archives; the plan must hold the archive, with no note.
  void CheckArchive(const InstallPlan &plan, const std::string &path, const std::string &before,
                    const std::string &after, const std::string &context) {
    const InstallPlan::ArchiveChange *found = nullptr;
    for (const auto &archive : plan.archives)
      if (archive.path == path)
        found = &archive;
    ASSERT_NE(found, nullptr) << path << " is not in the plan\n" << context;
    EXPECT_EQ(found->note, "") << context;
    const auto old = ImgReader::ReadSA(before);
    const auto now = ImgReader::ReadSA(after);
    std::map<std::string, std::string> expected;
    // The first entry of a name is the one the game finds.
    for (const auto &entry : now.entries) {
      if (now.Find(entry.name) != &entry)
        continue;
      const auto *was = old.Find(entry.name);
      if (!was)
        expected[entry.name] = "added";
      else if (was->data != entry.data)
        expected[entry.name] = "replaced";
    }
    // Names present before and gone after count as removals.
    for (const auto &entry : old.entries)
      if (!now.Find(entry.name))
        expected[entry.name] = "removed";
    std::map<std::string, std::string> planned;
    // Any kind other than Added or Replaced is counted as removed.
    for (const auto &entry : found->entries)
      planned[entry.name] = entry.kind == ArchiveComparison::Kind::Added      ? "added"
                            : entry.kind == ArchiveComparison::Kind::Replaced ? "replaced"
                                                                              : "removed";
    EXPECT_EQ(planned, expected) << context;
  }

  PosixProcesses processes;
  std::FILE *log = nullptr;
};

// Forty seeded random mods: each is planned, the disk is checked unchanged with no mod folder
// made, then it is installed for real and the results compared.
TEST_F(Plan, ThePlanChangesNothingAndIsWhatTheInstallThenDoes) {
  int texts = 0;
  int archives = 0;
  int failures = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    RandomMod random(seed);
    const auto game = random.Game();
    std::string description;
    const PackageWriter mod = random.Mod(game, description);
    WriteGame(game);
    const Tree before = Snapshot();
    const std::string installer = WriteInstaller(mod);
    const std::string context = "seed " + std::to_string(seed) + "\n" + description;

    InstallPlan plan;
    const int planned = PlanRun(files, processes, Settings{}).Execute(installer, Options(), plan);
    // A plan that touched the disk ends the whole test at the first such seed.
    if (!ExpectSame(before, context))
      return;
    EXPECT_FALSE(dir.Exists("game/Fennwick")) << context;

    // Cleared so the boxes compared are only those of this seed's real run; the plan's problems
    // must match them one for one, in order.
    dialogs.boxes.clear();
    const int code = UnattendedRun(files, dialogs, processes, Settings{}, log, log)
                         .Execute(installer, Options());
    EXPECT_EQ(planned, code) << context;
    ASSERT_EQ(plan.problems.size(), dialogs.boxes.size()) << context;
    for (size_t i = 0; i < plan.problems.size(); ++i)
      EXPECT_EQ(plan.problems[i].text, dialogs.boxes[i].text) << context;
    // Counts failing runs; the final check needs at least one, so rollback gets exercised.
    failures += code != 0;

    const Tree after = Snapshot();
    std::map<std::string, InstallPlan::FileChange> expected;
    // Expected changes come from the two snapshots: new paths are Added with size before 0,
    // changed bytes are Replaced, and vanished paths are Deleted with size after 0.
    for (const auto &[path, bytes] : after.files) {
      const auto old = before.files.find(path);
      if (old == before.files.end())
        expected[path] = {path, InstallPlan::Kind::Added, 0, bytes.size()};
      else if (old->second != bytes)
        expected[path] = {path, InstallPlan::Kind::Replaced, old->second.size(), bytes.size()};
    }
    for (const auto &[path, bytes] : before.files)
      if (!after.files.count(path))
        expected[path] = {path, InstallPlan::Kind::Deleted, bytes.size(), 0};
    // An archive that stays an archive is listed by its entries.
    if (const auto archive = expected.find("models/gta3.img");
        archive != expected.end() && archive->second.kind == InstallPlan::Kind::Replaced) {
      // A replaced gta3.img is checked entry by entry and then dropped from the whole-file
      // expectations, since the count check below shows the plan does not list it among its files.
      CheckArchive(plan, archive->first, before.files.at(archive->first),
                   after.files.at(archive->first), context);
      expected.erase(archive);
      ++archives;
    }
    std::map<std::string, InstallPlan::FileChange> got;
    for (const auto &file : plan.files)
      got[file.path] = file;
    // Equal counts mean the plan lists no file that did not change.
    ASSERT_EQ(got.size(), expected.size()) << context;
    for (const auto &[path, change] : expected) {
      ASSERT_TRUE(got.count(path)) << path << " is not in the plan\n" << context;
      EXPECT_EQ(int(got[path].kind), int(change.kind)) << path << "\n" << context;
      EXPECT_EQ(got[path].sizeBefore, change.sizeBefore) << path << "\n" << context;
      EXPECT_EQ(got[path].sizeAfter, change.sizeAfter) << path << "\n" << context;
    }
    // Each diff, applied to the lines before, gives the lines after.
    for (const auto &text : plan.texts) {
      // A diff can only be checked for a file present both before and after.
      if (!before.files.count(text.path) || !after.files.count(text.path)) {
        ADD_FAILURE() << text.path << " is not a file before and after the install\n" << context;
        continue;
      }
      std::vector<std::string> patched;
      EXPECT_TRUE(Patch(LinesOf(before.files.at(text.path)), text.diff, patched))
          << text.path << "\n"
          << text.diff << context;
      EXPECT_EQ(patched, LinesOf(after.files.at(text.path))) << text.path << "\n" << context;
      ++texts;
    }
    // On success the plan must name the uninstaller and predict its exact size.
    if (code == 0) {
      ASSERT_TRUE(plan.uninstaller) << context;
      EXPECT_EQ(plan.uninstaller->sizeAfter, dir.ReadFile("game/Fennwick/Uninstall mod.run").size())
          << context;
    }
  }
  // These floors confirm the forty seeds covered text edits, archive changes and failing installs.
  EXPECT_GT(texts, 5) << "the mods edit text files";
  EXPECT_GT(archives, 5) << "the mods change the archive";
  EXPECT_GT(failures, 0) << "some mods fail and roll back";
}

// Each archive is listed in its own version's terms; an entry added beside
// one whose name differs only in letter case is an addition, with a
// warning, where the version compares names letter for letter.
TEST_F(Plan, ListsEntriesOfEveryArchiveVersionAndWarnsOfNamesThatDifferOnlyInCase) {
  // Builds a game with one archive of each format: SA, VC as an .img with a .dir, IV, and an IV
  // archive encrypted with the test key.
  const auto [vcImg, vcDir] = ImgBuilder::VC({{"a.dff", "aa"}, {"b.dff", "bb"}, {"c.dff", "cc"}});
  WriteGame({{"gta_sa.exe", "exe"},
             {"models\\gta3.img", ImgBuilder::SA({{"Oceanic.dff", "model"}})},
             {"models\\vc.img", vcImg},
             {"models\\vc.dir", vcDir},
             {"models\\iv.img", ImgBuilder::IV({{"x.wdr", "xx"}, {"y.wdr", "yy"}})},
             {"models\\ivenc.img", ImgEncryption::EncryptIV(ImgBuilder::IV({{"p.wdr", "pp"}}),
                                                            ImgEncryption::TestKey())}});
  const Tree before = Snapshot();
  PackageWriter mod;
  mod.AddInfoRecord(1, TestBodies::ModDescription(1, "Plan mod", "Archives."));
  using ImgTestBodies::Install;
  // oceanic.dff goes in beside Oceanic.dff in the SA archive; it is expected as an addition, with
  // the one case warning naming both.
  mod.AddStepRecord(3, Install({{"models\\gta3.img", "oceanic.dff", "new model"}}));
  mod.AddStepRecord(
      3, Install({{"models\\vc.img", "new.dff", "n"}, {"models\\vc.img", "a.dff", "A"}}));
  mod.AddStepRecord(4, ImgTestBodies::Delete({{"models\\vc.img", "b.dff", ""}}));
  // X.WDR is expected as a replacement of x.wdr in the IV archive, with no case warning.
  mod.AddStepRecord(3,
                    Install({{"models\\iv.img", "X.WDR", "X"}, {"models\\iv.img", "z.wdr", "z"}}));
  mod.AddStepRecord(4, ImgTestBodies::Delete({{"models\\iv.img", "y.wdr", ""}}));
  mod.AddStepRecord(3, Install({{"models\\ivenc.img", "q.wdr", "q"}}));
  const std::string installer = WriteInstaller(mod);

  // The key lets the run decrypt, and the plan list, the encrypted archive.
  Settings settings;
  settings.ImgArchiveKey = ImgEncryption::TestKey();
  InstallPlan plan;
  EXPECT_EQ(PlanRun(files, processes, settings).Execute(installer, Options(), plan), 0)
      << plan.outcome;
  EXPECT_TRUE(ExpectSame(before, "a plan changes nothing"));
  std::map<std::string, std::map<std::string, std::string>> listed;
  for (const auto &archive : plan.archives) {
    EXPECT_EQ(archive.note, "") << archive.path;
    for (const auto &entry : archive.entries)
      listed[archive.path][entry.name] = entry.kind == ArchiveComparison::Kind::Added ? "added"
                                         : entry.kind == ArchiveComparison::Kind::Replaced
                                             ? "replaced"
                                             : "removed";
  }
  const std::map<std::string, std::map<std::string, std::string>> expected = {
      {"models/gta3.img", {{"oceanic.dff", "added"}}},
      {"models/vc.img", {{"new.dff", "added"}, {"a.dff", "replaced"}, {"b.dff", "removed"}}},
      {"models/iv.img", {{"x.wdr", "replaced"}, {"z.wdr", "added"}, {"y.wdr", "removed"}}},
      {"models/ivenc.img", {{"q.wdr", "added"}}}};
  EXPECT_EQ(listed, expected);
  // Counts every case warning, so exactly one means the SA addition warned and the IV replacement
  // did not.
  size_t caseWarnings = 0;
  bool namesBoth = false;
  for (const std::string &warning : plan.warnings) {
    caseWarnings += warning.find("differs only in letter case") != std::string::npos;
    namesBoth = namesBoth || warning.find("models/gta3.img: entry \"oceanic.dff\" is added beside "
                                          "\"Oceanic.dff\"") != std::string::npos;
  }
  EXPECT_EQ(caseWarnings, 1u) << testing::PrintToString(plan.warnings);
  EXPECT_TRUE(namesBoth) << testing::PrintToString(plan.warnings);
}

} // namespace
} // namespace kindrel
