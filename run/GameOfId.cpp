/*
 * Maps a mod's game id to its name, its program file and the message for a folder that lacks the
 * game. Of folds every id other than ViceCity and Four into SanAndreas, so the default branches in
 * Name and Program serve San Andreas and any unknown id.
 */
#include "GameOfId.h"

#include "MainWindowPhrases.h"

namespace kindrel {

GameOfId GameOfId::Of(uint32_t id) {
  return GameOfId(id == ViceCity || id == Four ? id : SanAndreas);
}

const char *GameOfId::Name() const {
  switch (id_) {
  case ViceCity:
    return "GTA Vice City";
  case Four:
    return "GTA IV";
  default:
    return "GTA San Andreas";
  }
}

const char *GameOfId::Program() const {
  switch (id_) {
  case ViceCity:
    return "gta-vc.exe";
  case Four:
    return "GTAIV.exe";
  default:
    return "gta_sa.exe";
  }
}

std::string GameOfId::FolderLacksGameText(const std::string &language) const {
  // San Andreas takes the window's phrase table. The other games build the sentence here around
  // Name.
  if (id_ == SanAndreas)
    return MainPhraseText(language, MainPhrase::FolderLacksGame);
  const std::string name = Name();
  // Worded as the phrase tables word San Andreas's, the German without
  // umlauts as they have it.
  if (language == "RU")
    return "Выбранная папка не содержит игру " + name + "!";
  if (language == "DE")
    return "Der ausgewaehlte Ordner enthaelt kein " + name + "!";
  return "The selected folder does not contain " + name + "!";
}

} // namespace kindrel
