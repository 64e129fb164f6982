#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/SystemCallKill.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

// The example mod (files, archive entries, text edits) killed with SIGKILL
// at points spread over its package: whatever the point, the next start of
// the installer — or of the half-written uninstaller — gives the game folder
// back byte for byte before it does anything else.
class Kill : public testing::Test {
protected:
  using Files = std::map<std::string, std::string>;

  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "pack", KINDREL_SOURCE_DIR "/examples/sample-mod/manifest.json",
         "-o", dir.PathOf("oceanic.run")},
        {}, 0);
  }

  ChildProcess Run(const std::vector<std::string> &argv, std::map<std::string, std::string> env,
                   int expectedExit) {
    env["KINDREL_REGISTRY"] = dir.PathOf("registry.sqlite3");
    env["LANG"] = "C";
    ChildProcess child = ChildProcess::Run(argv, env);
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  ChildProcess StartStopped(const std::string &game, int64_t at) {
    return ChildProcess::Start(
        {dir.PathOf("oceanic.run"), "--unattended", "--game-dir", dir.PathOf(game)},
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")},
         {"LANG", "C"},
         {"KINDREL_STOP_AT_PROGRESS", std::to_string(at)}});
  }

  // The folder as the player sees it: files and folders, the uninstallers'
  // own folder left out.
  std::pair<Files, std::set<std::string>> Game(const std::string &game) const {
    Files files = dir.Snapshot(game);
    std::erase_if(files, [](const auto &file) { return file.first.starts_with("Fennwick/"); });
    std::set<std::string> folders = dir.Folders(game);
    std::erase_if(folders, [](const auto &folder) { return folder.starts_with("Fennwick"); });
    return {files, folders};
  }

  // What differs between two states of a folder, a line per path; empty
  // when they are the same.
  static std::string Differences(const std::pair<Files, std::set<std::string>> &before,
                                 const std::pair<Files, std::set<std::string>> &after) {
    std::string lines;
    for (const auto &[path, bytes] : before.first) {
      const auto now = after.first.find(path);
      if (now == after.first.end())
        lines += "  " + path + " is gone\n";
      else if (now->second != bytes)
        lines += "  " + path + " differs\n";
    }
    for (const auto &[path, bytes] : after.first)
      if (!before.first.contains(path))
        lines += "  " + path + " was left behind\n";
    if (before.second != after.second)
      lines += "  the folders differ\n";
    return lines;
  }

  TempDir dir;
};

TEST_F(Kill, AtAnyPointTheNextStartGivesTheFolderBackFirst) {
  std::string table;
  for (int64_t at :
       {1, 200, 1100, 2300, 3500, 5000, 7000, 9000, 12000, 16000, 24000, 40000, 80000, 160000}) {
    fs::remove_all(dir.PathOf("game"));
    fs::remove_all(dir.PathOf("copy"));
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, {}, 0);
    MarkGameFolder(dir.PathOf("game"));
    const auto before = Game("game");

    ChildProcess killed = StartStopped("game", at);
    if (!killed.WaitStopped()) {
      killed.Wait();
      table += "  " + std::to_string(at) + ": past the end of the package\n";
      break;
    }
    killed.Kill();
    killed.Wait();
    ASSERT_EQ(killed.signal, SIGKILL);
    fs::copy(dir.PathOf("game"), dir.PathOf("copy"), fs::copy_options::recursive);

    // The installer again: stopped at its own first step, the folder is as
    // before; let go, it installs, and its uninstaller removes the mod.
    ChildProcess again = StartStopped("game", 1);
    ASSERT_TRUE(again.WaitStopped()) << at;
    const std::string restarted = Differences(before, Game("game"));
    EXPECT_EQ(restarted, "") << "killed at " << at << ", installer restarted";
    again.Continue();
    again.Wait();
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    Run({dir.PathOf("game/Fennwick/Uninstall(Oceanic)oceanic.run"), "--unattended"}, {}, 0);
    EXPECT_EQ(Differences(before, Game("game")), "") << "killed at " << at << ", reinstalled";
    EXPECT_FALSE(dir.Exists("game/Fennwick")) << at;

    // The half-written uninstaller, started instead, undoes the install.
    Run({dir.PathOf("copy/Fennwick/Uninstall(Oceanic)oceanic.run"), "--unattended"}, {}, 0);
    const std::string uninstalled = Differences(before, Game("copy"));
    EXPECT_EQ(uninstalled, "") << "killed at " << at << ", uninstaller started";
    EXPECT_FALSE(dir.Exists("copy/Fennwick")) << at;
    table += "  " + std::to_string(at) + ": installer " +
             (restarted.empty() ? "gave it back" : "FAILED") + ", uninstaller " +
             (uninstalled.empty() ? "gave it back" : "FAILED") + "\n";
  }
  std::cout << "kill points (bytes of the package read):\n" << table;
}

// The runs below are killed by strace at exact system calls.
class KillAtCall : public Kill {
protected:
  void SetUp() override {
    // The test command installs strace.
    if (const std::string why = SystemCallKill::WhyNot(); !why.empty()) {
      ASSERT_NE(why, "strace is not installed");
      GTEST_SKIP() << why;
    }
    Kill::SetUp();
  }

  // A marked sample game; failing: a folder where the mod edits
  // data/handling.cfg, so that its install fails at its last step.
  void Fresh(bool failing) {
    fs::remove_all(dir.PathOf("game"));
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, {}, 0);
    MarkGameFolder(dir.PathOf("game"));
    if (failing) {
      fs::remove(dir.PathOf("game/data/handling.cfg"));
      fs::create_directory(dir.PathOf("game/data/handling.cfg"));
    }
  }

  // The installer, killed at the at-th call; true when the kill came first.
  bool InstallKilledAt(const std::string &call, int at, ChildProcess *run = nullptr) {
    ChildProcess ran = SystemCallKill::Run(
        {dir.PathOf("oceanic.run"), "--unattended", "--game-dir", dir.PathOf("game")},
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}}, call, at);
    if (run)
      *run = ran;
    return ran.signal == SIGKILL;
  }

  // After a run that went to its end (exit: how it ended): the mod comes
  // off, and the folder is as before with nothing of the program left.
  // Empty when so, else what differs.
  std::string EndsAsBefore(const ChildProcess &last, bool failing,
                           const std::pair<Files, std::set<std::string>> &before) {
    EXPECT_EQ(last.exitCode, failing ? 1 : 0) << last.out << last.err;
    if (!failing)
      Run({dir.PathOf("game/Fennwick/Uninstall(Oceanic)oceanic.run"), "--unattended"}, {}, 0);
    std::string left = Differences(before, Game("game"));
    for (const auto &[path, bytes] : dir.Snapshot("game"))
      if (path.starts_with("Fennwick/"))
        left += "  " + path + " was left behind\n";
    return left;
  }
};

// Runs killed again and again: the first at its first call of a system
// call, each next one, which begins by undoing what the one before it left,
// one call later, until a run goes to its end. Early kills land in the
// install or its rollback, later ones in the recoveries of the runs before.
// Whatever the chain, once a run ends the folder is as before the first
// (the mod installed, then removed by its uninstaller; or, for an install
// that fails at its last step, rolled back), with no stray file left.
TEST_F(KillAtCall, RunsKilledAgainAndAgainEndWithTheFolderAsBefore) {
  struct Chain {
    const char *call;
    bool failing;
  };
  const Chain chains[] = {{"pwrite64", false}, {"rename", false}, {"unlink", false},
                          {"fdatasync", false}, {"pwrite64", true}, {"rename", true}};
  std::string table;
  for (const Chain &chain : chains) {
    const std::string what = std::string(chain.call) + (chain.failing ? ", failing install" : "");
    SCOPED_TRACE(what);
    Fresh(chain.failing);
    const auto before = Game("game");
    int kills = 0;
    ChildProcess last;
    while (kills < 500 && InstallKilledAt(chain.call, kills + 1, &last))
      ++kills;
    const std::string left = EndsAsBefore(last, chain.failing, before);
    EXPECT_EQ(left, "");
    EXPECT_GT(kills, 0) << "the kills reach the runs";
    table += "  " + what + ": " + std::to_string(kills) + " runs killed, " +
             (left.empty() ? "folder as before" : "FAILED") + "\n";
  }
  std::cout << "chains of killed runs:\n" << table;
}

// An install killed at its k-th call, then the run that undoes it killed at
// one of its own first calls, where it notes what it must undo and repairs
// the torn uninstaller, then a run to its end: the folder is as before.
TEST_F(KillAtCall, ARecoveryKilledAsItBeginsIsTakenUpByTheNextRun) {
  // The second run's kills: its first syncs are the note and the repair;
  // its first writes are spread over the installs' kill points.
  const auto then = [](const std::string &call, int k) {
    return call == "fdatasync" ? std::vector<int>{1, 2} : std::vector<int>{1 + k % 3};
  };
  int pairs = 0;
  for (const char *call : {"fdatasync", "pwrite64"}) {
    for (int k = 1; k < 500; ++k) {
      bool reached = true;
      for (int m : then(call, k)) {
        SCOPED_TRACE(std::string(call) + " #" + std::to_string(k) + ", then #" +
                     std::to_string(m));
        Fresh(false);
        const auto before = Game("game");
        reached = InstallKilledAt(call, k);
        if (!reached)
          break;
        InstallKilledAt(call, m);
        ++pairs;
        const ChildProcess last =
            Run({dir.PathOf("oceanic.run"), "--unattended", "--game-dir", dir.PathOf("game")}, {},
                0);
        const std::string left = EndsAsBefore(last, false, before);
        EXPECT_EQ(left, "");
        if (!left.empty())
          return;
      }
      if (!reached)
        break;
    }
  }
  EXPECT_GT(pairs, 20) << "the kills reach the runs";
}

} // namespace
} // namespace kindrel
