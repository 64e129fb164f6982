#pragma once

#include "platform/GameFinder.h"

#include <string>
#include <vector>

namespace kindrel {

class FileSystem;

// Which game folder to propose, the same for the window and for
// `--game-dir auto`, and the texts that go with found folders.
class GameFolderProposal {
public:
  // San Andreas's program in its Steam edition: listed, never proposed.
  static constexpr const char *SteamProgram = "gta-sa.exe";

  // The files that stand for a game in its other editions, by the program
  // of the one the mods need: what the finder lists but never proposes.
  static std::vector<std::string> StandIns(const std::string &program);

  // The folder last used when it still holds program (looked up as the
  // install looks), else the most recently changed installable found one,
  // else empty. Nothing is proposed that does not hold the program.
  std::string Folder;
  // True when the folder last used was taken.
  bool LastUsed = false;
  // True when several installable folders were found and none was used
  // before: a run without a window must not guess.
  bool Ambiguous = false;

  // lastUsed: the stored folder, empty when none; found: the finder's
  // folders, in its order (installable first, newest first).
  static GameFolderProposal Propose(FileSystem &files, const std::string &lastUsed,
                                    const std::vector<FoundGame> &found,
                                    const std::string &program);

  // Whether the folder holds the program, as the install looks it up.
  static bool HoldsGame(FileSystem &files, const std::string &folder, const std::string &program);

  // Why a found folder cannot be chosen, in a language ("RU", "EN", "DE";
  // English for any other); empty for an installable one.
  static std::string Note(const FoundGame &game, const std::string &language);
  // "This folder holds no gta_sa.exe", in a language, for a program.
  static std::string LacksProgramText(const std::string &language, const std::string &program);
  // What the path edit says when no folder holding the game was found.
  static std::string NothingFoundText(const std::string &language);
  // One line per found folder: the folder, and after a tab its note.
  static std::string Listing(const std::vector<FoundGame> &found, const std::string &language);
};

} // namespace kindrel
