#pragma once

#include "platform/Registry.h"
#include "platform/Shell.h"

#include <functional>
#include <string>

namespace kindrel {

class TVxActionManager;
class TVxLangSource;

// What the program keeps in the registry: its folders, type and language,
// a numbered account per game folder, and a record per installed mod (in
// the installed-mod database when one is registered, else in the registry).
// Owned by the window (the unattended run uses one per run); works on the
// manager's GamePath and DataConfig. Failures of the records never stop an
// install: the operations that record return what could not be recorded,
// for a caller that wants to say so, and show nothing. UI thread only.
class RegistryRecords {
public:
  static constexpr const char *GameName = "GTA San Andreas";
  static constexpr const char *DatabaseKey = "SOFTWARE\\Tessary";
  static constexpr const char *LanguageKey = "Fennwick";

  // What LoadSettingToRegistry found, for the window to apply.
  struct LoadedSettings {
    std::string AutoPath;
    // Whether AutoPath is the folder stored when the window last finished,
    // not the package's default.
    bool AutoPathStored = false;
    std::string ManualPath;
    bool AutoInstall = true;
    // The folder to show in the path edit (and to give the manager).
    std::string Path;
    // The stored UI language code; empty: the user is to be asked. Whether
    // a stored code is one the window knows is for the window to find.
    std::string Language;
  };

  RegistryRecords(Registry &registry, Shell &shell, TVxActionManager &manager);

  // The window's copy of the current folder's "AccountNum".
  int AccountNumber = 0;
  // Removes the Start-menu folder of the account AccountNumber when a folder
  // turns out to be a fresh game copy; nothing is done when unset.
  std::function<void()> DeleteProgramsFolder;
  // Marks a game folder's main archive as met by the program; true when it
  // was not marked before (a fresh game copy). Unset: no folder is fresh.
  std::function<bool(const std::string &archive)> MarkArchive;
  // Told, in one line, what the program did on its own that the user should
  // know of; unset: nothing is told.
  std::function<void(const std::string &text)> OnNote;

  // A game folder as it is hashed and stored: an absolute POSIX path with
  // its links resolved and one trailing backslash, however it was typed or
  // browsed to; any other path as given.
  static std::string CanonicalFolder(const std::string &folder);
  static std::string GameKey(const std::string &game);
  // GameKey + "\" + PathHash(folder).
  static std::string FolderKey(const std::string &game, const std::string &folder);

  // Reads folders, type and language, creating the keys when missing.
  LoadedSettings LoadSettingToRegistry(const std::string &game);
  // "InstallType" from the manager's AutoInstall.
  void SaveSettingToRegistry(const std::string &game);
  // The folder under the current type ("AutoPath" or "ManualPath").
  void SavePathToRegistry(const std::string &game, const std::string &path);
  void SaveLang(const std::string &language);
  // The registered database file and engine library; false unless both are
  // registered.
  bool GetDatabaseLocation(std::string &database, std::string &library);
  // Writes the folder's account values and the mod's record key. The folder
  // is the manager's GamePath; description is the text the window shows.
  // Empty when every value was written, else what was not.
  std::string SaveModInfoToRegisry(const std::string &installerName, const std::string &game,
                                   const std::string &modNumber, const std::string &description);
  // Refreshes AccountNumber from the folder's "AccountNum" and returns it.
  int GetCurrentAccount(const std::string &game);
  // After an uninstall: deletes the registry record unless a database is
  // registered (its rows are the companion program's to keep). Empty, or
  // what could not be removed.
  std::string RemoveModRecord();
  // Deletes the mod's record key below the folder's key, if it is there.
  bool DeleteModRegistryKey(const std::string &game, const std::string &folder,
                            const std::string &modNumber);
  // The manager's OnSetAccount: marks the folder's main archive; a folder
  // marked now is a fresh game copy, whose folder key, "Fennwick" folder and
  // Start-menu folder are stale and removed. Then points the info actions at
  // the folder's replaced-model records (wData below HKEY_LOCAL_MACHINE,
  // value wPath).
  void koActionManagerSetAccount(TVxLangSource *sender, std::string &wPath, std::string &wData);
  // Records the mod after a successful automatic install: in the registered
  // database, else (or when the database cannot take it) in the registry.
  // description is the text the window shows. Empty when recorded, else
  // what could not be recorded.
  std::string SaveModInfo(const std::string &description);

private:
  // The manager's game folder in its canonical form.
  std::string Folder() const;
  // The installer's file name without its 4-character extension.
  std::string InstallerName() const;
  std::string Config(const char *section, const char *name, const char *fallback = "") const;
  // "" when the database took the record, else why not.
  std::string SaveModInfoToDatabase(const std::string &database, const std::string &description);

  Registry &registry_;
  Shell &shell_;
  TVxActionManager &manager_;
};

} // namespace kindrel
