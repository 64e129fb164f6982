/*
 * Tests two mods, A and B, that each write data\x.txt, run one after another through
 * UnattendedRun. Each program runs either on the plain file system or through a FaultFileSystem
 * wrapper that counts operations, fails one, or throws ProcessDied to end the run partway. Run
 * turns that throw into -1, so the folder is left as a killed process would leave it for the next
 * run to find. The shared log tmpfile collects every run's output, and Log reads all of it back.
 * SetUp must write the game folder before the installers are built against it.
 */
#include "tests/support/GameFolderFixture.h"

#include "run/UnattendedRun.h"

#include "platform/posix/PosixProcesses.h"
#include "tests/support/FaultFileSystem.h"
#include "tests/support/TestBodies.h"

#include "platform/SystemError.h"

#include <cstdio>

namespace kindrel {
namespace {

// Two mods that write the same file, A installed under B: the ledger's
// own failure paths.
class ModStack : public GameFolderFixture {
protected:
  void SetUp() override {
    log = std::tmpfile();
    WriteGame({{"gta_sa.exe", "exe"}, {"data\\x.txt", "original"}});
    a = Installer("a.run", "Mod A", "A");
    b = Installer("b.run", "Mod B", "B");
  }
  void TearDown() override { std::fclose(log); }

  std::string Installer(const std::string &name, const std::string &title,
                        const std::string &content) {
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(1, title));
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\x.txt", content}}));
    PackageBody image;
    image.Bytes("#!/bin/false\nprogram image stand-in\n");
    const std::string path = dir.PathOf(name);
    EXPECT_EQ(writer.Write(path, image), "");
    return path;
  }

  // Runs an installer or uninstaller as the program does; the process may
  // die in it.
  int Run(const std::string &program, FileSystem &fs) {
    UnattendedRun run(fs, dialogs, processes, Settings{}, log, log);
    UnattendedRun::Options options;
    // Only installer paths get the game folder. Uninstaller paths, which Uninstaller builds under
    // Fennwick, run without one.
    options.gameDir = program.find("Fennwick") == std::string::npos ? dir.PathOf("game") : "";
    try {
      return run.Execute(program, options);
    } catch (const FaultFileSystem::ProcessDied &) {
      return -1;
    }
  }
  int Run(const std::string &program) { return Run(program, files); }
  std::string Uninstaller(const std::string &name) const {
    return GamePath() + "Fennwick\\Uninstall " + name;
  }
  std::string X() const { return dir.ReadFile("game/data/x.txt"); }
  std::string Log() const {
    // Each run leaves the stream position at the end, so it is rewound to read every run's output
    // from the start.
    std::rewind(log);
    std::string text;
    for (int c; (c = std::fgetc(log)) != EOF;)
      text += char(c);
    return text;
  }

  PosixProcesses processes;
  std::FILE *log = nullptr;
  std::string a, b;
};

TEST_F(ModStack, AReinstallCutShortAnywhereIsCompletedOrUndoneByTheNextRun) {
  // Counts the writes and replaces of a reinstall of A over B.
  ASSERT_EQ(Run(a), 0);
  ASSERT_EQ(Run(b), 0);
  // With no fault set, the wrapper only counts, so this pass measures how many writes and replaces
  // one reinstall of A over B makes.
  FaultFileSystem counting(files);
  ASSERT_EQ(Run(a, counting), 0);
  const int writes = counting.Count(FaultOp::Write);
  const int replaces = counting.Count(FaultOp::Replace);
  // Without a replace, the Replace half of the loop below would run no cases.
  ASSERT_GT(replaces, 0);

  // The snapshot is taken from a freshly written game, so ExpectSame compares against the game's
  // own files and not against a folder that has already held mods.
  const Tree original = [&] {
    WriteGame({{"gta_sa.exe", "exe"}, {"data\\x.txt", "original"}});
    return Snapshot();
  }();
  int deaths = 0;
  for (const FaultOp op : {FaultOp::Write, FaultOp::Replace}) {
    // k runs from 1 to the measured count. For example, 5 writes give kills at writes 1 through 5,
    // each in its own fresh folder.
    for (int k = 1; k <= (op == FaultOp::Write ? writes : replaces); ++k) {
      const std::string context =
          std::string(op == FaultOp::Write ? "write " : "replace ") + std::to_string(k);
      // The previous case removed both mods, but the game is rewritten anyway so every case starts
      // from the same bytes.
      WriteGame({{"gta_sa.exe", "exe"}, {"data\\x.txt", "original"}});
      ASSERT_EQ(Run(a), 0) << context;
      ASSERT_EQ(Run(b), 0) << context;
      FaultFileSystem dying(files);
      dying.DieAt(op, k);
      Run(a, dying);
      deaths += dying.Died() ? 1 : 0;

      // Whether the reinstall counts as done or undone, A lies under or
      // over B, and both show A once B is gone.
      EXPECT_EQ(Run(Uninstaller("b.run")), 0) << context;
      EXPECT_EQ(X(), "A") << context;
      EXPECT_FALSE(dir.Exists("game/Fennwick/Uninstall a.run.rollback")) << context;
      EXPECT_EQ(Run(Uninstaller("a.run")), 0) << context;
      ExpectSame(original, context);
      EXPECT_FALSE(dir.Exists("game/Fennwick")) << context << "\n" << Log();
    }
  }
  // Every case must actually die. This holds only if each reinstall makes the same operations as
  // the counting pass.
  EXPECT_EQ(deaths, writes + replaces);
}

TEST_F(ModStack, ADamagedLedgerFallsBackToEachModsOwnRecordsWithAWarning) {
  ASSERT_EQ(Run(a), 0);
  ASSERT_EQ(Run(b), 0);
  // A valid-looking header followed by a line cut short, so the ledger can no longer be read.
  dir.WriteFile("game/Fennwick/kindrel.ledger", "kindrel ledger 1\nmod\tbroken");
  EXPECT_EQ(Run(Uninstaller("b.run")), 0);
  EXPECT_EQ(X(), "A") << "B's own records put back what it found";
  EXPECT_NE(Log().find("kindrel.ledger is damaged"), std::string::npos) << Log();
  EXPECT_EQ(Run(Uninstaller("a.run")), 0);
  EXPECT_EQ(X(), "original");
  EXPECT_NE(Log().find("is not in the folder's ledger"), std::string::npos) << Log();
  EXPECT_FALSE(dir.Exists("game/Fennwick"));
}

TEST_F(ModStack, ARemovalThatCannotPutAFileBackKeepsItsUninstaller) {
  ASSERT_EQ(Run(a), 0);
  FaultFileSystem refusing(files);
  refusing.OnlyFiles("x.txt");
  // Only operations on x.txt are counted, so the first write to it fails as a full disk, and the
  // removal can't put the original back.
  refusing.FailAt(FaultOp::Write, 1, SystemError::DiskFull);
  EXPECT_EQ(Run(Uninstaller("a.run"), refusing), UnattendedRun::RolledBack);
  EXPECT_NE(Log().find("Uninstalling failed!"), std::string::npos) << Log();
  EXPECT_TRUE(dir.Exists("game/Fennwick/Uninstall a.run")) << "to be run again";
  // The same uninstaller, now without faults, finishes what the failed run left.
  EXPECT_EQ(Run(Uninstaller("a.run")), 0);
  EXPECT_EQ(X(), "original");
  EXPECT_FALSE(dir.Exists("game/Fennwick"));
}

} // namespace
} // namespace kindrel
