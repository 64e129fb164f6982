#pragma once

#include "engine/PackageWriter.h"
#include "tests/support/ImgBuilder.h"

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace kindrel {

// Random small game folders and random mods for them, for the undo
// properties: files in a few folders, text data files with tabs, blanks,
// empty and duplicate lines and every kind of line end (some UTF-8 with a
// byte-order mark, some UTF-16), and an archive (San Andreas, or of any
// version). The mods mix
// copies, deletions, archive entries added, replaced and removed, and string
// and settings edits aimed at what the game holds — now and then at
// something it does not hold, or at the archive itself.
class RandomMod {
public:
  // allVersions: the game's archive is San Andreas, Vice City (with its
  // .dir) or GTA IV (plain, or encrypted with the tests' key); else always
  // San Andreas.
  explicit RandomMod(uint32_t seed, bool allVersions = false)
      : rng_(seed), allVersions_(allVersions) {}

  // Relative path -> bytes of the game folder to write.
  std::map<std::string, std::string> Game();
  // The steps of a mod for that game, and a line per step saying what it
  // does, for the message of a failing case.
  PackageWriter Mod(const std::map<std::string, std::string> &game, std::string &description);

  static constexpr const char *Archive = "models\\gta3.img";
  static constexpr const char *ArchiveDir = "models\\gta3.dir";

private:
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Below(100) < size_t(percent); }
  template <typename T> const T &Pick(const std::vector<T> &from) {
    return from[Below(from.size())];
  }

  std::string Bytes(size_t maxSize);
  std::string Token();
  std::string Line();
  std::string TextFile(std::vector<std::string> &lines);
  std::vector<ImgBuilder::Entry> ArchiveEntries(bool full);
  // Writes the archive of a version drawn at random into game.
  void ArchiveFiles(std::map<std::string, std::string> &game);
  // A piece of a line of one of the game's text files to search for.
  std::string SearchText(const std::vector<std::string> &lines);
  std::string GamePath(const std::map<std::string, std::string> &game, bool existing);

  PackageBody CopyStep(const std::map<std::string, std::string> &game, std::string &says);
  PackageBody DeleteStep(const std::map<std::string, std::string> &game, std::string &says);
  PackageBody ArchiveStep(bool install, std::string &says);
  PackageBody StringStep(std::string &says);
  PackageBody SettingsStep(std::string &says);
  // One of the text files, or now and then a file that is not text.
  std::string TextTarget();

  std::mt19937 rng_;
  bool allVersions_ = false;
  std::vector<std::string> entries_;                      // names in the game's archive
  std::map<std::string, std::vector<std::string>> lines_; // text file -> its lines
};

} // namespace kindrel
