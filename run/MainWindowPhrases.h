#pragma once

#include <string>
#include <vector>

namespace kindrel {

// The main window's phrases, numbered as its tables number them. The run
// without a window says the same things with the same texts.
enum class MainPhrase : int {
  SelectGameFolder = 1,
  Manual = 2,
  Automatic = 3,
  Installing = 4,
  Finish = 5,
  InstallToolbar = 6,
  ToolbarMoreInfo = 7,
  AddToFavorites = 8,
  PlaceDesktopShortcut = 9,
  Installed = 10,
  InstallationFailed = 11,
  Install = 12,
  Exit = 13,
  Browse = 14,
  Remember = 15,
  TypeOfInstallation = 16,
  NotChecked = 17,
  ChangeLanguage = 18,
  Remove = 19,
  Removed = 20,
  RemovalFailed = 21,
  FolderLacksGame = 22,
  FinishGameToInstall = 23,
  FinishGameToRemove = 24,
  RollingBack = 25,
  Attention = 26,
  SelectManualFolder = 27,
  ToolbarNeedsInternet = 28,
  Error = 29,
};

// The main window's 29 phrases in a language ("RU", "EN" or "DE"), as the
// lines "n=text" that a TkoLang holds; empty for any other code.
std::vector<std::string> MainWindowPhrases(const std::string &code);

// One phrase in a language, in English for a code the tables lack.
std::string MainPhraseText(const std::string &code, MainPhrase phrase);

} // namespace kindrel
