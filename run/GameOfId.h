#pragma once

#include <cstdint>
#include <string>

namespace kindrel {

// The game a mod is made for, by the id its description record carries:
// its name and the program file by which its folder is known.
class GameOfId {
public:
  static constexpr uint32_t ViceCity = 1;
  static constexpr uint32_t SanAndreas = 2;
  static constexpr uint32_t Four = 3;

  // Any id other than those three is San Andreas: older packages leave it
  // unset.
  static GameOfId Of(uint32_t id);

  uint32_t Id() const { return id_; }
  // "GTA Vice City", "GTA San Andreas", "GTA IV".
  const char *Name() const;
  // The program file as the game installs it ("gta-vc.exe", "gta_sa.exe",
  // "GTAIV.exe"); looked up without regard to letter case.
  const char *Program() const;
  // "The selected folder does not contain GTA ...!" in a language ("RU",
  // "EN", "DE"; English for any other), San Andreas's being the window's
  // phrase table's own.
  std::string FolderLacksGameText(const std::string &language) const;

private:
  explicit GameOfId(uint32_t id) : id_(id) {}
  uint32_t id_;
};

} // namespace kindrel
