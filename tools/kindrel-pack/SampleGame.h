#pragma once

#include <string>
#include <vector>

namespace kindrel {

// A small game folder for trying installers out. San Andreas: the game's
// executable name, the four text data files that settings edits touch, with
// a few vehicles each, in the game's own line formats and CR LF ends, and
// the main archive models/gta3.img with each vehicle's model and textures.
// Vice City and GTA IV: the game's program file, a data file and archives of
// that game's version (IV: one plain, one encrypted with the samples' key).
// Each folder holds its own game's program only: the installer takes a
// folder for a mod's game folder by the program of the mod's game.
class SampleGame {
public:
  enum class Game { SA, VC, IV };

  struct File {
    std::string path; // relative, with '/' separators
    std::string bytes;
  };

  // The files of the sample folder.
  static std::vector<File> Files(Game game = Game::SA);
  // Writes them below folder, creating it and its subfolders; existing files
  // are replaced. Returns an empty string or what went wrong.
  static std::string Write(const std::string &folder, Game game = Game::SA);
  // "sa", "vc" or "iv"; false for anything else.
  static bool GameNamed(const std::string &name, Game &game);
};

} // namespace kindrel
