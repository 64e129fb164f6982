#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// A folder that holds the game's program, or a program that stands for it.
struct FoundGame {
  // Absolute, links resolved, with a trailing '/'.
  std::string Folder;
  // The program's file name as it is on disk ("gta_sa.exe", "GTA_SA.EXE",
  // "gta-sa.exe").
  std::string Program;
  // Whether the folder holds the required program, as the install looks it
  // up: only such a folder may ever be proposed or chosen.
  bool Installable = false;
  // The latest change of the folder, its program and its main archive, in
  // seconds since the epoch: a copy that was played or modded last is newer.
  int64_t Changed = 0;
};

// The game finder port: looks where players keep a game (Wine prefixes,
// Steam libraries, launcher folders) for folders holding its program.
class GameFinder {
public:
  struct Result {
    // Installable folders first, each group the most recently changed first.
    std::vector<FoundGame> Games;
    // False when the search ran out of time before it saw every place.
    bool Complete = true;
  };

  virtual ~GameFinder() = default;

  // program: the file the mods need ("gta_sa.exe"); others: files that
  // stand for the game in other editions, listed but never installable.
  // Never fails: a place that cannot be read is passed over. Blocks for at
  // most the adapter's time limit. Any thread.
  virtual Result Find(const std::string &program, const std::vector<std::string> &others) = 0;
};

} // namespace kindrel
