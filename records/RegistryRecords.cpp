/*
 * Keeps a game installer's records in the registry store and, when one is registered, in a SQLite
 * mod database. Install settings and the language live under the game key and the language key.
 * Each game folder gets a key named by PathHash of its canonical spelling; the key holds its
 * account number and one record per mod or replaced model. Folder text comes from the action
 * manager's game path, and package details come from its DataConfig. SaveModInfo tries the
 * database first and falls back to the registry.
 */
#include "RegistryRecords.h"

#include "PathHash.h"
#include "TSQLiteClass.h"

#include "engine/GameFolder.h"
#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace kindrel {

namespace {

constexpr RootKey Machine = RootKey::LocalMachine;
// The fallback read for REPLASE_MODEL when the package names no model; it makes RecordKey key the
// record by mod number.
constexpr const char *NoModel = "null";
// Stands for "no vehicle model" in the database.
constexpr const char *NoModelRow = "0z";

std::string WithoutTrailingSeparators(std::string path) {
  // Both '/' and '\' are stripped, and a path made only of separators becomes empty.
  while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
    path.pop_back();
  return path;
}

// The mod number and the replaced model come from the package and name one
// key below the folder's: a separator or an empty name would reach the
// folder key itself or another key.
bool OneKeyName(const std::string &name) {
  return !name.empty() && name.find('\\') == std::string::npos;
}

// With model "null" and mod "12" the key is folderKey + "\12"; with model "car" it is folderKey +
// "\Models\car". An unusable name gives an empty key.
std::string RecordKey(const std::string &folderKey, const std::string &model,
                      const std::string &modNumber) {
  if (model != NoModel)
    return OneKeyName(model) ? folderKey + "\\Models\\" + model : std::string();
  return OneKeyName(modNumber) ? folderKey + "\\" + modNumber : std::string();
}

std::string WithTrailingBackslash(std::string path) {
  if (path.empty() || (path.back() != '\\' && path.back() != '/'))
    path += '\\';
  return path;
}

// A folder without a drive put on one, with one separator between and one
// at the end. A POSIX drive (a Wine prefix's drive_c) gets '/' throughout,
// so the folder reads as the player sees it in a file manager.
std::string OnDrive(const std::string &drive, std::string folder) {
  // Drive "/home/u/.wine/drive_c/" and folder "\Games\GTA" give
  // "/home/u/.wine/drive_c/Games/GTA/". Drive "C:\" and folder "Games" give "C:\Games\". joined
  // always holds the separator, so back() is never taken on an empty string.
  const char separator = drive.starts_with('/') ? '/' : '\\';
  if (separator == '/')
    std::replace(folder.begin(), folder.end(), '\\', '/');
  while (!folder.empty() && (folder.front() == '/' || folder.front() == '\\'))
    folder.erase(folder.begin());
  std::string joined = WithoutTrailingSeparators(drive) + separator + folder;
  if (joined.back() != '/' && joined.back() != '\\')
    joined += separator;
  return joined;
}

} // namespace

RegistryRecords::RegistryRecords(Registry &registry, Shell &shell, TVxActionManager &manager)
    : registry_(registry), shell_(shell), manager_(manager) {}

std::string RegistryRecords::GameKey(const std::string &game) {
  return "SOFTWARE\\Fennwick\\" + game;
}

std::string RegistryRecords::CanonicalFolder(const std::string &folder) {
  // Only absolute POSIX paths are resolved. Windows-style or relative text is returned exactly, so
  // its key depends on its spelling.
  if (folder.empty() || folder.front() != '/')
    return folder;
  std::string path = folder;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::error_code error;
  // weakly_canonical resolves the existing part through links and removes "." and ".."; on failure
  // a purely lexical normal form is used. Example: "/home/u/gta/../gta//" becomes "/home/u/gta\",
  // so each spelling of one folder hashes to one key.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  std::string canonical =
      error ? std::filesystem::path(path).lexically_normal().string() : resolved.string();
  while (canonical.size() > 1 && canonical.back() == '/')
    canonical.pop_back();
  return WithTrailingBackslash(canonical);
}

std::string RegistryRecords::Folder() const {
  return CanonicalFolder(manager_.GamePath());
}

std::string RegistryRecords::FolderKey(const std::string &game, const std::string &folder) {
  return GameKey(game) + "\\" + PathHash(folder);
}

std::string RegistryRecords::Config(const char *section, const char *name,
                                    const char *fallback) const {
  return manager_.DataConfig.ReadString(section, name, fallback);
}

std::string RegistryRecords::InstallerName() const {
  std::string name(PackagePath::FileNameOf(manager_.ExeName));
  // Drops the last four characters, the extension, so "mod.exe" gives "mod"; a name of four
  // characters or fewer gives an empty string.
  name.resize(name.size() > 4 ? name.size() - 4 : 0);
  return name;
}

RegistryRecords::LoadedSettings RegistryRecords::LoadSettingToRegistry(const std::string &game) {
  LoadedSettings settings;
  const std::string key = GameKey(game);
  // Opening with create makes the game key exist before its values are read. The result is not
  // checked: a failing store gives empty values, and the defaults below apply.
  registry_.OpenKey(Machine, key, true);
  settings.ManualPath = registry_.ReadString(Machine, key, "ManualPath").value_or("");
  settings.AutoPath = registry_.ReadString(Machine, key, "AutoPath").value_or("");
  const std::string defaultPath = Config("MOD_DESCRIPTION", "DEFAULT_PATH");
  // AutoPathStored records whether the path came from the store, before any default is filled in.
  settings.AutoPathStored = !settings.AutoPath.empty();
  // In installer mode the package's default folder goes onto the Wine drive; otherwise
  // DEFAULT_PATH is taken as given, with a trailing backslash. An empty DEFAULT_PATH outside
  // installer mode leaves AutoPath empty.
  if (settings.AutoPath.empty()) {
    // The package's default folder has no drive: it goes on the one a
    // Windows game usually is installed on.
    if (manager_.Installator)
      settings.AutoPath =
          OnDrive(shell_.GetSpecialFolder(SpecialFolder::WindowsDrive), defaultPath);
    else if (!defaultPath.empty())
      settings.AutoPath = WithTrailingBackslash(defaultPath);
  }
  // The manual default is a "Fennwick mods" folder in Documents, written with backslashes.
  if (settings.ManualPath.empty())
    settings.ManualPath =
        WithoutTrailingSeparators(shell_.GetSpecialFolder(SpecialFolder::Documents)) +
        "\\Fennwick mods\\";
  const std::string type = registry_.ReadString(Machine, key, "InstallType").value_or("");
  // Outside installer mode the install is always automatic. An installer is automatic unless
  // InstallType holds something other than "1"; SaveSettingToRegistry writes "2" for manual.
  settings.AutoInstall = !manager_.Installator || type.empty() || type == "1";
  settings.Path = settings.AutoInstall ? settings.AutoPath : settings.ManualPath;

  registry_.OpenKey(RootKey::CurrentUser, LanguageKey, true);
  settings.Language =
      registry_.ReadString(RootKey::CurrentUser, LanguageKey, "Language").value_or("");
  return settings;
}

void RegistryRecords::SaveSettingToRegistry(const std::string &game) {
  registry_.WriteString(Machine, GameKey(game), "InstallType", manager_.AutoInstall ? "1" : "2");
}

void RegistryRecords::SavePathToRegistry(const std::string &game, const std::string &path) {
  // The value name follows the manager's current mode, so the path stored for the other mode is
  // left alone.
  registry_.WriteString(Machine, GameKey(game), manager_.AutoInstall ? "AutoPath" : "ManualPath",
                        path);
}

void RegistryRecords::SaveLang(const std::string &language) {
  registry_.WriteString(RootKey::CurrentUser, LanguageKey, "Language", language);
}

bool RegistryRecords::GetDatabaseLocation(std::string &database, std::string &library) {
  if (!registry_.KeyExists(Machine, DatabaseKey))
    return false;
  const auto data = registry_.ReadString(Machine, DatabaseKey, "data");
  // SQLite is read only when data exists, and the outputs change only when both values are
  // present.
  const auto engine = data ? registry_.ReadString(Machine, DatabaseKey, "SQLite") : std::nullopt;
  if (!engine)
    return false;
  database = *data;
  library = *engine;
  return true;
}

std::string RegistryRecords::SaveModInfoToRegisry(const std::string &installerName,
                                                  const std::string &game,
                                                  const std::string &modNumber,
                                                  const std::string &description) {
  const std::string gameKey = GameKey(game);
  const std::string folder = Folder();
  const std::string folderKey = FolderKey(game, folder);
  const std::string model = Config("RPM", "REPLASE_MODEL", NoModel);
  const std::string recordKey = RecordKey(folderKey, model, modNumber);
  // modNumber is checked even when a model names the key, because it also becomes a value name in
  // the record.
  if (recordKey.empty() || !OneKeyName(modNumber))
    return "the mod's number \"" + modNumber + "\" or replaced model \"" + model +
           "\" cannot name a record";
  // One group: a single sync for the whole record, and the account count is
  // read and raised with no other installer in between.
  const bool grouped = registry_.BeginGroup();
  int32_t n = 0;
  // A missing Account value counts as 0. One that exists but is not an integer ends the call, with
  // the group committed first.
  if (registry_.ValueExists(Machine, gameKey, "Account")) {
    const auto stored = registry_.ReadInteger(Machine, gameKey, "Account");
    if (!stored) {
      if (grouped)
        registry_.CommitGroup();
      return gameKey + "\\Account is not a number";
    }
    n = *stored;
  }
  const bool known = registry_.KeyExists(Machine, folderKey);
  bool written = true;
  // A folder not yet recorded takes the next account: with Account at 2 it gets 3, GameName
  // "game(3)" and AccountNum 3. A recorded folder keeps its number, but when Account is 1 its name
  // and number are rewritten as the first account.
  if (!known)
    written = registry_.WriteInteger(Machine, gameKey, "Account", ++n);
  // Each write sits before && written, so every value is still attempted after an earlier failure;
  // written only remembers that one failed.
  written = registry_.WriteString(Machine, folderKey, "install", folder) && written;
  if (n == 1 || !known) {
    const std::string name = n == 1 ? game : game + "(" + std::to_string(n) + ")";
    written = registry_.WriteString(Machine, folderKey, "GameName", name) && written;
    written = registry_.WriteInteger(Machine, folderKey, "AccountNum", n) && written;
    // AccountNumber changes only when this call writes the folder's number.
    AccountNumber = n;
  }
  // The first pair names a value after the mod number and stores the installer's name in it.
  const std::pair<std::string, std::string> values[] = {
      {modNumber, installerName},
      {"ID", modNumber},
      {"name", Config("MOD_DESCRIPTION", "MOD_NAME")},
      {"autor", Config("AUTOR_DESCRIPTION", "AUTOR_NAME")},
      {"email", Config("AUTOR_DESCRIPTION", "AUTOR_MAIL")},
      {"category", Config("MOD_DESCRIPTION", "ID_GAME")},
      {"uploader", Config("UPLOADER_DESCRIPTION", "UPLOADER_NAME")},
      {"site", Config("AUTOR_DESCRIPTION", "AUTOR_WEB")},
      {"discription", description},
      {"published", Config("MOD_DESCRIPTION", "PUBLISH")},
  };
  for (const auto &[name, value] : values)
    written = registry_.WriteString(Machine, recordKey, name, value) && written;
  if (grouped)
    written = registry_.CommitGroup() && written;
  return written ? std::string() : "cannot write " + recordKey + " in the registry store";
}

// An unrecorded folder, or an AccountNum that is not an integer, leaves AccountNumber as it was.
int RegistryRecords::GetCurrentAccount(const std::string &game) {
  const std::string key = FolderKey(game, Folder());
  if (registry_.KeyExists(Machine, key)) {
    if (const auto number = registry_.ReadInteger(Machine, key, "AccountNum"))
      AccountNumber = *number;
  }
  return AccountNumber;
}

std::string RegistryRecords::RemoveModRecord() {
  std::string database, library;
  // When a database location is registered, the call returns an empty message without touching the
  // registry.
  if (GetDatabaseLocation(database, library))
    return {};
  const std::string modNumber = Config("MOD_DESCRIPTION", "ID_MOD");
  if (DeleteModRegistryKey(GameName, Folder(), modNumber))
    return {};
  return "cannot delete the record of mod " + modNumber + " from the registry store";
}

bool RegistryRecords::DeleteModRegistryKey(const std::string &game, const std::string &folder,
                                           const std::string &modNumber) {
  const std::string key =
      RecordKey(FolderKey(game, folder), Config("RPM", "REPLASE_MODEL", NoModel), modNumber);
  // A name that cannot have been recorded has nothing to delete.
  if (key.empty() || !registry_.KeyExists(Machine, GameKey(game)))
    return true;
  // A record that is already missing counts as deleted; otherwise the result is DeleteKey's.
  return !registry_.KeyExists(Machine, key) || registry_.DeleteKey(Machine, key);
}

void RegistryRecords::koActionManagerSetAccount(TVxLangSource *, std::string &wPath,
                                                std::string &wData) {
  const std::string folder = Folder();
  // An empty folder leaves wPath and wData untouched.
  if (folder.empty())
    return;
  // The branch runs only when MarkArchive is set and returns true for the folder's gta3.img, the
  // case the note below reports as the marker missing.
  if (MarkArchive && MarkArchive(folder + "models\\gta3.img")) {
    const std::string key = FolderKey(GameName, folder);
    // Only a folder recorded with an account has a Start-menu folder of its
    // own: account 0 would name the first account's folder.
    const auto account = registry_.KeyExists(Machine, key)
                             ? registry_.ReadInteger(Machine, key, "AccountNum")
                             : std::nullopt;
    // AccountNumber becomes 0 when the folder had no account, which keeps DeleteProgramsFolder
    // from running below.
    AccountNumber = account ? int(*account) : 0;
    // The folder key is deleted whether or not it existed, and the result is not checked.
    registry_.DeleteKey(Machine, key);
    // An archive restored from a backup or rebuilt by another tool lacks the
    // marker too, so its absence is only a guess. The uninstallers are the
    // one way back to the original files: they stay, and so do the
    // launchers that start them.
    const std::string own = folder + GameFolder::OwnFolderName;
    if (manager_.Files().DirectoryExists(own)) {
      if (OnNote)
        OnNote(folder +
               "models\\gta3.img lacks the program's marker: the folder's records "
               "were dropped, its " +
               GameFolder::OwnFolderName + " folder and uninstallers are kept");
    } else if (AccountNumber > 0 && DeleteProgramsFolder) {
      DeleteProgramsFolder();
    }
  }
  // With any non-empty folder both outputs are set, marker or not: wData gets the folder's models
  // key and wPath the value name "name".
  wData = FolderKey(GameName, folder) + "\\models";
  wPath = "name";
}

std::string RegistryRecords::SaveModInfoToDatabase(const std::string &database,
                                                   const std::string &description) {
  // Each call opens the database afresh, and every failure message comes from the TSQLiteClass
  // object's LastError.
  TSQLiteClass db;
  if (!db.Open(database))
    return db.LastError();
  const std::string folder = Folder();
  db.PUBLISHED = Config("MOD_DESCRIPTION", "PUBLISH");
  db.ID = Config("MOD_DESCRIPTION", "ID_MOD");
  db.NAME = Config("MOD_DESCRIPTION", "MOD_NAME");
  db.DESCRIPTION = description;
  db.MODEL_NAME = NoModelRow;
  db.AUTOR = Config("AUTOR_DESCRIPTION", "AUTOR_NAME");
  db.EMAIL = Config("AUTOR_DESCRIPTION", "AUTOR_MAIL");
  db.SITE = Config("AUTOR_DESCRIPTION", "AUTOR_WEB");
  db.VERSION = "WT";
  db.AUTOR_ID = Config("UPLOADER_DESCRIPTION", "UPLOADER_NAME");
  db.DATE = "0";
  db.MODEL = NoModelRow;
  db.CLEO = "0";
  db.CATEGORY = Config("MOD_DESCRIPTION", "ID_GAME");
  // The game row is looked up by the canonical folder text; without such a row nothing is written.
  db.GAME_ID = db.GetGameId(folder);
  if (db.GAME_ID.empty())
    return "no game_description row for " + folder + ": " + db.LastError();
  // A row matching this game, the mod ID and the no-model marker is updated; otherwise a new row
  // is inserted.
  const bool written = db.ModRowExists(db.GAME_ID, db.ID, NoModelRow)
                           ? db.UpdateMod("mod_description", db.NAME)
                           : db.InsertMod("mod_description");
  return written ? std::string() : db.LastError();
}

std::string RegistryRecords::SaveModInfo(const std::string &description) {
  std::string database, library, notInDatabase;
  if (GetDatabaseLocation(database, library)) {
    // An exception from the database layer is turned into its message, so the registry is still
    // tried.
    try {
      notInDatabase = SaveModInfoToDatabase(database, description);
    } catch (const std::exception &error) {
      notInDatabase = error.what();
    }
    if (notInDatabase.empty())
      return {};
  }
  const std::string notInRegistry = SaveModInfoToRegisry(
      InstallerName(), GameName, Config("MOD_DESCRIPTION", "ID_MOD"), description);
  if (notInRegistry.empty())
    return {};
  // Both failures are reported together: "database <path>: <reason>; " followed by the registry's
  // message.
  return (notInDatabase.empty() ? "" : "database " + database + ": " + notInDatabase + "; ") +
         notInRegistry;
}

} // namespace kindrel
