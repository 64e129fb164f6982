#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kindrel {

// A temporary folder for one fuzzing process: the installer being run, a
// small game folder put back before every run, and a file outside the game
// folder that no run may touch (checked after every run; a change aborts).
class FuzzFolder {
public:
  FuzzFolder();
  ~FuzzFolder();

  // Writes a stand-in program image, the package and the trailer; returns
  // the installer's path.
  std::string Installer(const uint8_t *package, size_t size);
  // The game folder as it was, with its data file and its archive.
  void ResetGame();
  // The game folder's path, with its trailing separator.
  std::string Game() const { return root_ + "game/"; }
  // Aborts when anything outside the game folder changed.
  void CheckOutside() const;

private:
  std::string root_;
};

} // namespace kindrel
