/*
 * Chooses which game folder to propose and builds the texts shown beside found folders. Propose
 * tries the last used folder first, then the finder's list. Each candidate is checked again
 * through HoldsGame, which looks for the program in the folder as it is now. Of the found folders
 * that pass, Propose keeps the first and flags Ambiguous when more than one passes. Note, Listing
 * and the text helpers answer in Russian for "RU", German for "DE" and English otherwise. Listing
 * calls Note once per folder.
 */
#include "GameFolderProposal.h"

#include "GameOfId.h"

#include "platform/FileSystem.h"

namespace kindrel {

namespace {

// Adds "/" only when the folder has no trailing slash or backslash: "C:/Games/GTA" becomes
// "C:/Games/GTA/", "C:/Games/GTA\" is returned as it is, and "" stays "".
std::string WithSeparator(const std::string &folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
    return folder;
  return folder + "/";
}

} // namespace

std::vector<std::string> GameFolderProposal::StandIns(const std::string &program) {
  if (program == GameOfId::Of(GameOfId::SanAndreas).Program())
    return {SteamProgram};
  return {};
}

bool GameFolderProposal::HoldsGame(FileSystem &files, const std::string &folder,
                                   const std::string &program) {
  // Without the emptiness test, WithSeparator would leave "" and the bare program name would be
  // looked up.
  return !folder.empty() && files.FileExists(WithSeparator(folder) + program);
}

GameFolderProposal GameFolderProposal::Propose(FileSystem &files, const std::string &lastUsed,
                                               const std::vector<FoundGame> &found,
                                               const std::string &program) {
  GameFolderProposal proposal;
  // The last used folder wins over every found one, and Ambiguous then stays false.
  if (HoldsGame(files, lastUsed, program)) {
    proposal.Folder = lastUsed;
    proposal.LastUsed = true;
    return proposal;
  }
  int installable = 0;
  // The finder may have seen a folder that changed since: each is checked
  // again, so nothing is proposed that does not hold the game now.
  for (const FoundGame &game : found) {
    if (!game.Installable || !HoldsGame(files, game.Folder, program))
      continue;
    // Counting goes on after the first match: three passing folders give Folder = the first one
    // and Ambiguous = true, one gives Ambiguous = false, and none leaves Folder empty.
    if (++installable == 1)
      proposal.Folder = game.Folder;
  }
  proposal.Ambiguous = installable > 1;
  return proposal;
}

std::string GameFolderProposal::Note(const FoundGame &game, const std::string &language) {
  // An installable folder gets no note, which Listing relies on to add no tab.
  if (game.Installable)
    return {};
  if (language == "RU")
    return "здесь " + game.Program +
           " (издание Steam): модам этого установщика нужна программа версии 1.0 gta_sa.exe";
  if (language == "DE")
    return "hier liegt " + game.Program +
           " (Steam-Ausgabe): Mods dieses Installationsprogramms brauchen das Programm "
           "gta_sa.exe der Version 1.0";
  return "holds " + game.Program +
         " (the Steam edition): mods for this installer need the 1.0 program gta_sa.exe";
}

std::string GameFolderProposal::LacksProgramText(const std::string &language,
                                                 const std::string &program) {
  if (language == "RU")
    return "в этой папке нет " + program;
  if (language == "DE")
    return "dieser Ordner enthält keine " + program;
  return "this folder holds no " + program;
}

std::string GameFolderProposal::NothingFoundText(const std::string &language) {
  if (language == "RU")
    return "Игра не найдена";
  if (language == "DE")
    return "Kein Spiel gefunden";
  return "No game found";
}

std::string GameFolderProposal::Listing(const std::vector<FoundGame> &found,
                                        const std::string &language) {
  std::string lines;
  for (const FoundGame &game : found) {
    lines += game.Folder;
    // A folder with a note gives "folder\tnote\n"; one without gives "folder\n".
    if (const std::string note = Note(game, language); !note.empty())
      lines += "\t" + note;
    lines += "\n";
  }
  return lines;
}

} // namespace kindrel
