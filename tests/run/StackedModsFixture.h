#pragma once

#include "tests/support/GameFolderFixture.h"
#include "tests/support/StackedMods.h"

#include "platform/posix/PosixProcesses.h"
#include "tests/support/FaultFileSystem.h"

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kindrel {

// Overlapping mods installed, reinstalled and removed in any order through
// the unattended run, each run checked against the model of StackedMods.
class StackedModsFixture : public GameFolderFixture {
public:
  // One run, written as a table row writes it: "i2" runs mod2's installer
  // (an install, or a reinstall when it is installed), "r2" its
  // uninstaller, "f2@7" its installer with the 7th write failing, "k2@5w"
  // and "k2@5p" its uninstaller with the process dying at the 5th write or
  // replace.
  struct Op {
    char kind = 'i';
    size_t mod = 0;
    int at = 0;
    FaultOp fault = FaultOp::Write;
    std::string Text() const;
  };
  static std::vector<Op> Parse(const std::string &ops);

  // A sequence written by hand, or a failing random one cut down.
  struct Sequence {
    const char *name;
    uint32_t seed;
    size_t mods;     // 0: as many as the seed makes
    bool overlapAll; // every mod changes the same files, line and entries
    const char *ops; // then whatever is left is removed
  };
  // Runs it in a fresh folder; false, with the reason in `failure`, when
  // the folder differs from the model or a run went wrong.
  bool Replay(const Sequence &sequence);

protected:
  StackedModsFixture();

  // A fresh game folder and its mods, written with their installers.
  void Begin(uint32_t seed, size_t mods = 0, bool overlapAll = false);
  // Runs the op and checks the folder against the model; false, with the
  // reason in `failure`, when the folder differs or a run went wrong.
  bool Apply(const Op &op);
  // A random next op: after a killed removal, a run of another installer,
  // another uninstaller or the same uninstaller again.
  Op Next(std::mt19937 &rng, bool kills);
  // Removes every mod left, in random order, and checks that the folder is
  // the game's own again.
  bool RemoveAll(std::mt19937 &rng);
  // How many random cases to run: KINDREL_STACK_CASES when set, else fallback.
  static uint32_t CaseCount(uint32_t fallback);
  // The ops so far as a table row, the mods and the last run's output.
  std::string Context() const;

  std::unique_ptr<StackedMods> mods;
  std::string failure;
  // How many runs there were, and how the failed installs and the kills went.
  int runs = 0;
  int rolledBack = 0;
  int faultMissed = 0;
  int deaths = 0;
  int killMissed = 0; // the removal ended before the write or replace it was to die at
  int undoneKills = 0;

private:
  // Exit code, or -1 when the process died.
  int Execute(const std::string &program, FileSystem &fs, bool installer);
  bool Fail(const std::string &why);
  // Settles a killed removal by its uninstaller, which the run after it
  // either finished (the file is gone) or undid (it is there).
  void Settle();
  bool CheckFolder();
  bool CheckOriginal();

  uint32_t seed_ = 0;
  size_t modCount_ = 0;
  bool overlapAll_ = false;
  std::vector<std::string> installers_;
  std::map<size_t, std::string> uninstallers_; // every mod installed once: its last uninstaller
  // Where a failure or a kill may strike: the writes of each mod's last
  // install, the writes and replaces of its last removal.
  std::map<size_t, int> installWrites_;
  std::map<size_t, int> removalWrites_;
  std::map<size_t, int> removalReplaces_;
  std::optional<size_t> killed_;
  std::vector<std::string> done_;
  int lastExit_ = 0;
  std::string lastLog_;
  std::string lastUninstaller_;
  Tree before_;
  PosixProcesses processes_;
};

} // namespace kindrel
