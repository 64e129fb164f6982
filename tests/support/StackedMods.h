#pragma once

#include "engine/PackageWriter.h"
#include "tests/support/StackedState.h"

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kindrel {

// A small random game and 2 to 5 random mods for it that overlap: each mod
// copies or deletes files, sets settings lines of the text files and puts or
// removes archive entries drawn from one small pool, so several mods change
// the same things; besides, each has a file of its own and may insert a line
// of its own. Beside the mods it keeps what the folder must show: the mods
// installed, in the order they were (re)installed; each thing shows the
// change of the last of them that changes it, or the game's own.
class StackedMods {
public:
  // overlapAll: every mod changes every thing of the pool (a file, a
  // settings line, an archive entry), for hand-written cases; mods 0 makes
  // 2 to 5 of them.
  explicit StackedMods(uint32_t seed, size_t mods = 0, bool overlapAll = false);

  static constexpr const char *Archive = "models/gta3.img";

  // Relative path (with '/') -> bytes.
  const std::map<std::string, std::string> &Game() const { return game_; }
  size_t Count() const { return mods_.size(); }
  // "mod3.run"
  static std::string InstallerName(size_t k);
  PackageWriter Package(size_t k) const;
  // A line per change mod k makes, for the message of a failing case.
  std::string Describe(size_t k) const;

  // The model. Reinstall and Install alike put k on top of every stack.
  void Install(size_t k);
  void Reinstall(size_t k);
  void Remove(size_t k);
  // A failed install, or reinstall, changes nothing.
  void FailedInstall(size_t) {}
  bool Installed(size_t k) const;
  // Last installed last.
  const std::vector<size_t> &Order() const { return order_; }
  // Whether the archive must come back byte for byte once every mod is
  // removed: each removal took the last one installed and nothing was
  // reinstalled (or cut short).
  bool ArchiveExact() const { return archiveExact_; }
  void ArchiveNoLongerExact() { archiveExact_ = false; }
  StackedState Expected() const;

private:
  // nullopt: deleted (a file) or removed (an entry).
  using Change = std::optional<std::string>;
  struct Insert {
    std::string file;
    std::string anchor;
    bool after = true;
    std::string line;
  };
  struct Mod {
    std::map<std::string, Change> files;
    std::map<std::pair<std::string, std::string>, std::string> settings; // (file, key) -> value
    std::map<std::string, Change> entries;
    std::optional<Insert> insert;
    uint32_t stepOrder = 0; // shuffles the steps
  };

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Below(100) < size_t(percent); }
  std::string Bytes(const std::string &tag, size_t min, size_t max);
  void MakeGame();
  Mod MakeMod(size_t k, bool overlapAll);
  // The mod last in the order that changes what `changes` picks, or nullptr.
  template <typename Pick> const Mod *Top(Pick changes) const;

  std::mt19937 rng_;
  std::map<std::string, std::string> game_;
  // The pool the mods draw from, and who deletes what: a file or entry is
  // deleted by one mod at most, and only one the game has, so it is there
  // whenever that mod's install gets to it.
  std::vector<std::string> poolFiles_;
  std::vector<std::pair<std::string, std::string>> poolSettings_;
  std::vector<std::string> poolEntries_;
  std::map<std::string, std::vector<std::string>> anchors_; // text file -> lines never edited
  std::map<std::string, std::string> gameEntries_;
  std::map<std::string, bool> deleted_;
  std::vector<Mod> mods_;
  std::vector<size_t> order_;
  bool archiveExact_ = true;
};

} // namespace kindrel
