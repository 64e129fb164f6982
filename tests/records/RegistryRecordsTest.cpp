/*
 * Tests the registry side of the records. A game folder gets an account number on its first record
 * and keeps it afterwards. Mod values go under the folder key, or under Models with the vehicle
 * number for model mods. Removal deletes only the named mod's key, and only when no database is
 * registered. Numbers or models from a package that contain separators are refused. The window's
 * settings are stored and read back. Record drives the manager as an install does, and ModValues
 * lists in order the ten values a recorded mod should hold.
 */
#include "RecordsFixture.h"

#include <filesystem>

namespace kindrel {
namespace {

using ValueList = std::vector<std::pair<std::string, std::string>>;
constexpr RootKey Machine = RootKey::LocalMachine;
const std::string GameKey = "SOFTWARE\\Fennwick\\GTA San Andreas";

class RegistryRecordsTest : public RecordsFixture {
protected:
  // The executable name car.run yields the installer name "car" that ModValues expects.
  void SetUp() override { manager.ExeName = "/downloads/car.run"; }

  void Record(const std::string &folder, const std::string &id, const std::string &model = "") {
    manager.GamePath(folder);
    Mod(id, "mod " + id, model);
    // In a void helper a fatal assertion ends only the helper, not the calling test.
    ASSERT_EQ(records.SaveModInfo("about " + id), "");
  }

  static ValueList ModValues(const std::string &id, const std::string &installer = "car") {
    // The first value is named by the mod number and holds the installer name, and "discription"
    // is spelled as the stored value name.
    return {{id, installer},
            {"ID", id},
            {"name", "mod " + id},
            {"autor", "Автор"},
            {"email", "a@example.org"},
            {"category", "2"},
            {"uploader", "uploader"},
            {"site", "https://example.org/"},
            {"discription", "about " + id},
            {"published", "1"}};
  }
};

TEST_F(RegistryRecordsTest, EachFolderGetsTheNextAccountOnItsFirstRecord) {
  const std::string f = "C:\\Games\\GTA\\", g = "D:\\GTA\\";
  Record(f, "5");
  // The first record creates the account counter at 1.
  EXPECT_EQ(KeyValues(GameKey), (ValueList{{"Account", "1"}}));
  EXPECT_EQ(KeyValues(FolderKey(f)),
            (ValueList{{"install", f}, {"GameName", "GTA San Andreas"}, {"AccountNum", "1"}}));
  EXPECT_EQ(KeyValues(FolderKey(f) + "\\5"), ModValues("5"));
  EXPECT_EQ(records.AccountNumber, 1);

  Record(g, "6");
  EXPECT_EQ(KeyValues(GameKey), (ValueList{{"Account", "2"}}));
  // The second folder takes account 2, and its game name gets the suffix "(2)".
  EXPECT_EQ(KeyValues(FolderKey(g)),
            (ValueList{{"install", g}, {"GameName", "GTA San Andreas(2)"}, {"AccountNum", "2"}}));
  EXPECT_EQ(records.AccountNumber, 2);

  // A second mod for the first folder keeps its account.
  Record(f, "7");
  EXPECT_EQ(KeyValues(GameKey), (ValueList{{"Account", "2"}}));
  EXPECT_EQ(KeyValues(FolderKey(f)),
            (ValueList{{"install", f}, {"GameName", "GTA San Andreas"}, {"AccountNum", "1"}}));
  EXPECT_EQ(registry.GetKeyNames(Machine, FolderKey(f)), (std::vector<std::string>{"5", "7"}));
  // GetCurrentAccount reads the account of the folder last passed to GamePath.
  EXPECT_EQ(records.GetCurrentAccount(RegistryRecords::GameName), 1);
  manager.GamePath(g);
  EXPECT_EQ(records.GetCurrentAccount(RegistryRecords::GameName), 2);

  // The same folder in another letter case is a folder of its own.
  Record("c:\\games\\gta\\", "5");
  // A path differing only in case takes a third account, since the folder key is a hash of the
  // exact text.
  EXPECT_EQ(KeyValues(GameKey), (ValueList{{"Account", "3"}}));
}

TEST_F(RegistryRecordsTest, OneFolderIsOneAccountHoweverItIsNamed) {
  dir.WriteFile("game/gta_sa.exe", "game");
  std::filesystem::create_directory_symlink(dir.PathOf("game"), dir.PathOf("link"));
  const std::string game = dir.PathOf("game");
  // Trailing, doubled and dotted separators, a parent step and a symlink all resolve to the same
  // folder. Each record therefore lands under one key written with a trailing backslash, and the
  // counter stays at 1.
  for (const std::string &named : {game + "\\", game + "/", game, game + "//", game + "/./",
                                   dir.PathOf("link") + "/", game + "/../game\\"}) {
    SCOPED_TRACE(named);
    Record(named, "5");
    EXPECT_EQ(KeyValues(GameKey), (ValueList{{"Account", "1"}}));
    EXPECT_EQ(KeyValues(FolderKey(game + "\\")),
              (ValueList{
                  {"install", game + "\\"}, {"GameName", "GTA San Andreas"}, {"AccountNum", "1"}}));
  }
}

TEST_F(RegistryRecordsTest, AModelModIsRecordedUnderItsVehicle) {
  const std::string f = "C:\\Games\\GTA\\";
  Record(f, "5", "1414");
  const std::string key = FolderKey(f) + "\\Models\\1414";
  EXPECT_EQ(KeyValues(key), ModValues("5"));
  // A model mod has no key under its own number.
  EXPECT_FALSE(registry.KeyExists(Machine, FolderKey(f) + "\\5"));

  // A later mod for the same vehicle overwrites the ten values; the value
  // named by the earlier mod's number stays beside them.
  manager.ExeName = "/downloads/truck.run";
  Record(f, "8", "1414");
  // The first value, "5" holding "car", keeps its place, the next nine take mod 8's values, and
  // "8" holding "truck" is appended last.
  ValueList expected = ModValues("5");
  for (size_t i = 1; i < expected.size(); ++i)
    expected[i] = ModValues("8", "truck")[i];
  expected.push_back({"8", "truck"});
  // The read below uses "models" in lower case, so key names match whatever their case.
  EXPECT_EQ(KeyValues(key), expected);
  // What the replace-model action lists: name by name, which mod holds the vehicle.
  EXPECT_EQ(registry.ReadString(Machine, FolderKey(f) + "\\models\\1414", "name"), "mod 8");
}

TEST_F(RegistryRecordsTest, RemoveModRecordDeletesOnlyThisModsKeyAndOnlyWithoutADatabase) {
  const std::string f = "C:\\Games\\GTA\\";
  Record(f, "5");
  Record(f, "6");
  Record(f, "9", "1414");
  // Record left 1414 as the model. "null" clears it, so Mod("5") names the plain key.
  manager.DataConfig.WriteString("RPM", "REPLASE_MODEL", "null");
  Mod("5", "mod 5");
  EXPECT_EQ(records.RemoveModRecord(), "");
  // Only key 5 went; 6 and the Models key holding 1414 remain.
  EXPECT_EQ(registry.GetKeyNames(Machine, FolderKey(f)), (std::vector<std::string>{"6", "Models"}));
  // Removing a key that is already gone is not a failure.
  EXPECT_EQ(records.RemoveModRecord(), "") << "a record already gone is no failure";

  Mod("9", "mod 9", "1414");
  EXPECT_EQ(records.RemoveModRecord(), "");
  // The vehicle's key is removed, while the Models key remains, now empty.
  EXPECT_EQ(registry.GetKeyNames(Machine, FolderKey(f) + "\\Models"), std::vector<std::string>{});

  // A registered database keeps its rows and the registry keeps its records.
  CreateDatabase();
  manager.DataConfig.WriteString("RPM", "REPLASE_MODEL", "null");
  Mod("6", "mod 6");
  EXPECT_EQ(records.RemoveModRecord(), "");
  // With a database registered, removal leaves the registry record in place.
  EXPECT_TRUE(registry.KeyExists(Machine, FolderKey(f) + "\\6"));

  // Without a mod number nothing names a record: the folder key stays.
  EXPECT_TRUE(records.DeleteModRegistryKey(RegistryRecords::GameName, f, ""));
  EXPECT_TRUE(registry.KeyExists(Machine, FolderKey(f) + "\\6"));
}

TEST_F(RegistryRecordsTest, ANameFromThePackageNamesOneKeyOrNoRecord) {
  const std::string f = "C:\\Games\\GTA\\";
  Record(f, "5");
  Record(f, "6", "1414");
  // This snapshot of the key names must survive every bad case below.
  const std::vector<std::string> before = registry.GetKeyNames(Machine, FolderKey(f));
  struct Case {
    const char *name;
    std::string id, model;
  } const cases[] = {
      {"number that is a separator", "\\", ""},
      {"number that climbs to the folder key", "5\\..", ""},
      {"number with a separator", "5\\x", ""},
      {"empty number", "", ""},
      {"model that is a separator", "7", "\\"},
      {"model with a separator", "7", "1414\\x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Mod(c.id, "bad", c.model);
    // The number cases clear the model so that the bad number is the name used. The model cases
    // keep their bad model.
    if (c.model.empty())
      manager.DataConfig.WriteString("RPM", "REPLASE_MODEL", "null");
    // Saving reports an error, while removing returns "" and touches nothing. The three checks
    // below show that all earlier keys and values are unchanged.
    EXPECT_NE(records.SaveModInfo("bad"), "");
    EXPECT_EQ(records.RemoveModRecord(), "");
    EXPECT_EQ(registry.GetKeyNames(Machine, FolderKey(f)), before);
    EXPECT_EQ(KeyValues(FolderKey(f) + "\\5"), ModValues("5"));
    EXPECT_EQ(registry.GetKeyNames(Machine, FolderKey(f) + "\\Models"),
              std::vector<std::string>{"1414"});
  }
}

TEST_F(RegistryRecordsTest, AStoreThatCannotBeWrittenIsReportedNotThrown) {
  // Writes to this store fail, and SaveModInfo must return the failure as text instead of
  // throwing.
  PosixRegistry broken(dir.Path()); // a folder is no store
  RegistryRecords failing(broken, shell, manager);
  manager.GamePath("C:\\Games\\GTA\\");
  Mod("5", "mod 5");
  EXPECT_NE(failing.SaveModInfo("about"), "");
  EXPECT_EQ(failing.RemoveModRecord(), "") << "nothing there, nothing to remove";
}

TEST_F(RegistryRecordsTest, SettingsComeBackAsTheWindowLeftThem) {
  struct Case {
    const char *name;
    bool installer;
    std::optional<std::string> installType, autoPath, manualPath;
    bool autoInstall;
    std::string path;
    std::string defaultPath = "\\Games\\GTA San Andreas";
  } const cases[] = {
      // A package's folder without a leading separator still goes on the
      // drive as one path.
      {"nothing stored, a relative default",
       true,
       {},
       {},
       {},
       true,
       "C:\\Rockstar Games\\GTA San Andreas\\",
       "Rockstar Games\\GTA San Andreas"},
      {"nothing stored", true, {}, {}, {}, true, "C:\\Games\\GTA San Andreas\\"},
      {"automatic", true, "1", "E:\\GTA\\", "M:\\", true, "E:\\GTA\\"},
      {"manual", true, "2", "E:\\GTA\\", "M:\\", false, "M:\\"},
      {"manual, no folder yet", true, "2", {}, {}, false, "/home/user/Documents\\Fennwick mods\\"},
      {"an uninstaller ignores the type",
       false,
       "2",
       {},
       "M:\\",
       true,
       "\\Games\\GTA San Andreas\\"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty registry.
    registry.DeleteKey(Machine, "SOFTWARE");
    manager.DataConfig.WriteString("MOD_DESCRIPTION", "DEFAULT_PATH", c.defaultPath);
    manager.Installator = c.installer;
    for (const auto &[name, value] :
         {std::pair{"InstallType", c.installType}, std::pair{"AutoPath", c.autoPath},
          std::pair{"ManualPath", c.manualPath}}) {
      // An absent optional means nothing was stored for that name.
      if (value)
        registry.WriteString(Machine, GameKey, name, *value);
    }
    // In the manual case with no folder yet, the path falls back to Documents plus a fixed
    // subfolder. For an uninstaller, the type is ignored and the default is used with only a
    // trailing separator added.
    const auto loaded = records.LoadSettingToRegistry(RegistryRecords::GameName);
    EXPECT_EQ(loaded.AutoInstall, c.autoInstall);
    EXPECT_EQ(loaded.Path, c.path);
  }

  // What the window stores, it reads back.
  manager.Installator = true;
  manager.AutoInstall = false;
  records.SaveSettingToRegistry(RegistryRecords::GameName);
  records.SavePathToRegistry(RegistryRecords::GameName, "/srv/mods\\");
  // The language stays empty until SaveLang has run.
  EXPECT_EQ(records.LoadSettingToRegistry(RegistryRecords::GameName).Language, "")
      << "no language yet: the user is asked";
  records.SaveLang("DE");
  const auto loaded = records.LoadSettingToRegistry(RegistryRecords::GameName);
  EXPECT_FALSE(loaded.AutoInstall);
  EXPECT_EQ(loaded.Path, "/srv/mods\\");
  EXPECT_EQ(loaded.Language, "DE");
  // The language is stored under CurrentUser, apart from the machine-wide settings.
  EXPECT_EQ(registry.ReadString(RootKey::CurrentUser, "Fennwick", "Language"), "DE");
}

TEST_F(RegistryRecordsTest, ThePackagesFolderGoesIntoTheWinePrefixAsOnePosixPath) {
  shell.windowsDrive = "/home/p/.wine/drive_c/";
  manager.Installator = true;
  for (const char *defaultPath :
       {"\\Rockstar Games\\GTA San Andreas", "Rockstar Games\\GTA San Andreas",
        "Rockstar Games/GTA San Andreas\\"}) {
    SCOPED_TRACE(defaultPath);
    manager.DataConfig.WriteString("MOD_DESCRIPTION", "DEFAULT_PATH", defaultPath);
    const auto loaded = records.LoadSettingToRegistry(RegistryRecords::GameName);
    // A leading separator, no leading separator and mixed slashes all give one POSIX path under
    // the drive, ending in a slash.
    EXPECT_EQ(loaded.AutoPath, "/home/p/.wine/drive_c/Rockstar Games/GTA San Andreas/");
    // A path computed from the default is flagged as not stored.
    EXPECT_FALSE(loaded.AutoPathStored);
  }
  manager.DataConfig.WriteString("MOD_DESCRIPTION", "DEFAULT_PATH", "");
  // An empty default gives the drive folder itself.
  EXPECT_EQ(records.LoadSettingToRegistry(RegistryRecords::GameName).AutoPath,
            "/home/p/.wine/drive_c/");

  manager.AutoInstall = true;
  // With AutoInstall on, the saved path becomes the stored automatic path, returned as is and
  // flagged as stored.
  records.SavePathToRegistry(RegistryRecords::GameName, "/games/sa/");
  const auto stored = records.LoadSettingToRegistry(RegistryRecords::GameName);
  EXPECT_EQ(stored.AutoPath, "/games/sa/");
  EXPECT_TRUE(stored.AutoPathStored);
}

TEST_F(RegistryRecordsTest, TheDatabaseIsUsedOnlyWithBothValuesRegistered) {
  std::string database, library;
  EXPECT_FALSE(records.GetDatabaseLocation(database, library));
  registry.WriteString(Machine, "SOFTWARE\\Tessary", "SQLite", "sqlite3.dll");
  // The library value alone is not enough, and both values are needed before the database is used.
  EXPECT_FALSE(records.GetDatabaseLocation(database, library));
  registry.WriteString(Machine, "SOFTWARE\\Tessary", "data", "/srv/mods.db");
  ASSERT_TRUE(records.GetDatabaseLocation(database, library));
  EXPECT_EQ(database, "/srv/mods.db");
  EXPECT_EQ(library, "sqlite3.dll");
}

} // namespace
} // namespace kindrel
