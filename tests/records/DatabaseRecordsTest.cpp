/*
 * Tests how installs are written into a sqlite database that is registered in the fixture's
 * registry. Game folders become game_description rows keyed by their exact path text. Each install
 * rewrites only its own mod_description row, and numeric columns hold integers or NULL. A database
 * that cannot be used sends the record to the registry instead. Tests build the file with
 * CreateDatabase, drive either the manager or TSQLiteClass directly, and read the file back
 * through Query.
 */
#include "RecordsFixture.h"

#include "records/TSQLiteClass.h"

#include <filesystem>
#include <functional>

#include <sqlite3.h>

namespace kindrel {
namespace {

using Table = std::vector<std::vector<std::string>>;

class DatabaseRecords : public RecordsFixture {
protected:
  // The executable name carries an apostrophe, so any statement that embeds it must quote it.
  void SetUp() override { manager.ExeName = "/downloads/Bob's mod.run"; }

  // One install as the finish handler records it.
  void Install(const std::string &folder, const std::string &id, const std::string &name) {
    // The order matters: GamePath picks the folder, Mod fills DataConfig, and SaveModInfo records
    // both. An empty return means success, and the description mixes Cyrillic, an apostrophe and
    // double quotes.
    manager.GamePath(folder);
    Mod(id, name);
    EXPECT_EQ(records.SaveModInfo("Описание: it's \"fast\""), "");
  }
};

TEST_F(DatabaseRecords, InstallsMakeGameRowsAndRewriteOnlyTheirOwnModRow) {
  CreateDatabase();
  struct Step {
    std::string folder, id, name;
    Table games; // ID, NAME, PATH
    Table mods;  // GAME_ID, ID, NAME
  };
  const std::string f = "D:\\Games\\GTA SA\\";
  // This differs from f only in letter case.
  const std::string lower = "d:\\games\\gta sa\\";
  // The steps build on each other, so each step's tables are the state after every earlier
  // install.
  const Step steps[] = {
      {f, "5", "O'Neil's car", {{"1", f, f}}, {{"1", "5", "O'Neil's car"}}},
      // The same mod again: its row is rewritten, not doubled.
      {f, "5", "Машина О'Нила", {{"1", f, f}}, {{"1", "5", "Машина О'Нила"}}},
      {f, "6", "other", {{"1", f, f}}, {{"1", "5", "Машина О'Нила"}, {"1", "6", "other"}}},
      // Another letter case is another folder.
      {lower,
       "5",
       "lower",
       {{"1", f, f}, {"2", lower, lower}},
       {{"1", "5", "Машина О'Нила"}, {"1", "6", "other"}, {"2", "5", "lower"}}},
      // Rewriting one mod's row leaves the folder's other mods alone.
      {f,
       "6",
       "other 2",
       {{"1", f, f}, {"2", lower, lower}},
       {{"1", "5", "Машина О'Нила"}, {"1", "6", "other 2"}, {"2", "5", "lower"}}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.folder + " " + step.id);
    Install(step.folder, step.id, step.name);
    EXPECT_EQ(Query("SELECT ID, NAME, PATH FROM game_description ORDER BY ID"), step.games);
    // Ordering by rowid shows that a rewritten row keeps its place instead of moving to the end.
    // In the last step, mod 6 stays second of three.
    EXPECT_EQ(Query("SELECT GAME_ID, ID, NAME FROM mod_description ORDER BY rowid"), step.mods);
  }
  // The game key itself is absent, so not even the account counter was written to the registry.
  EXPECT_FALSE(registry.KeyExists(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas"))
      << "the database took every record: the registry holds none";
}

TEST_F(DatabaseRecords, TheRowHoldsEveryValueNumbersAsIntegers) {
  CreateDatabase();
  Install("D:\\Games\\GTA SA\\", "5", "Bob's mod");
  // GAME_ID 1 is the folder's row id, while CATEGORY 2 is the ID_GAME value that Mod writes into
  // DataConfig.
  const Table expected = {{"1", "1", "5", "Bob's mod", "Описание: it's \"fast\"", "0z", "Автор",
                           "a@example.org", "https://example.org/", "WT", "uploader", "0", "", "0z",
                           "", "0", "2", ""}};
  EXPECT_EQ(Query("SELECT GAME_ID, PUBLISHED, ID, NAME, DESCRIPTION, MODEL_NAME, AUTOR, EMAIL,"
                  " SITE, VERSION, AUTOR_ID, DATE, MARKA, MODEL, CONVERTER, CLEO, CATEGORY,"
                  " LINK_NEWS FROM mod_description"),
            expected);
  // typeof shows the numeric columns were stored as integers, not as text that merely looks
  // numeric.
  EXPECT_EQ(Query("SELECT typeof(GAME_ID), typeof(PUBLISHED), typeof(ID), typeof(DATE),"
                  " typeof(CLEO), typeof(CATEGORY), typeof(NAME) FROM mod_description"),
            (Table{{"integer", "integer", "integer", "integer", "integer", "integer", "text"}}));
}

TEST_F(DatabaseRecords, EmptyOrNonNumericNumbersAreStoredAsNull) {
  CreateDatabase();
  TSQLiteClass db;
  ASSERT_TRUE(db.Open(dir.PathOf("db/mods.sqlite3")));
  db.GAME_ID = db.GetGameId("G:\\");
  db.ID = "7";
  db.PUBLISHED = "";
  // "12a" and "1.5" are not whole numbers and "" is empty, so all three must become NULL, while
  // "-3" stays a negative integer.
  db.CATEGORY = "12a";
  db.DATE = "1.5";
  db.CLEO = "-3";
  // The name is stored verbatim, as the query below shows, so values never become part of the
  // statement text.
  db.NAME = "x'); DROP TABLE mod_description; --";
  ASSERT_TRUE(db.InsertMod("mod_description"));
  EXPECT_EQ(Query("SELECT typeof(PUBLISHED), typeof(CATEGORY), typeof(DATE), CLEO, NAME"
                  " FROM mod_description"),
            (Table{{"null", "null", "null", "-3", "x'); DROP TABLE mod_description; --"}}));
  // A table name carrying extra SQL is refused before any statement runs.
  EXPECT_FALSE(db.InsertMod("mod_description; DROP TABLE game_description"))
      << "only a plain table name goes into a statement";
  // game_description still holds its single row.
  EXPECT_EQ(Query("SELECT count(*) FROM game_description"), (Table{{"1"}}));
}

TEST_F(DatabaseRecords, ANewFolderGetsTheIdOfItsOwnRowWhateverElseWasAdded) {
  CreateDatabase();
  // Another writer adds a folder right after each of ours.
  sqlite3 *writer = nullptr;
  ASSERT_EQ(sqlite3_open(dir.PathOf("db/mods.sqlite3").c_str(), &writer), SQLITE_OK);
  // The trigger plays another writer that adds a row right after each of ours. Its WHEN clause
  // keeps the trigger from firing again on the row it adds itself.
  ASSERT_EQ(sqlite3_exec(writer,
                         "CREATE TRIGGER other_writer AFTER INSERT ON game_description"
                         " WHEN NEW.PATH != 'O:\\' BEGIN INSERT INTO game_description(NAME, PATH)"
                         " VALUES('O:\\', 'O:\\'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(writer);
  TSQLiteClass db;
  ASSERT_TRUE(db.Open(dir.PathOf("db/mods.sqlite3")));
  const std::string id = db.GetGameId("G:\\");
  EXPECT_EQ(Query("SELECT PATH FROM game_description WHERE ID = " + id), (Table{{"G:\\"}}));
}

TEST_F(DatabaseRecords, ModRowExistsMatchesGameNumberAndModel) {
  CreateDatabase();
  TSQLiteClass db;
  ASSERT_TRUE(db.Open(dir.PathOf("db/mods.sqlite3")));
  db.GAME_ID = db.GetGameId("G:\\");
  // A second lookup finds the existing row instead of inserting another one.
  EXPECT_EQ(db.GetGameId("G:\\"), db.GAME_ID) << "found again, not added again";
  db.ID = "7";
  db.MODEL = "0z";
  ASSERT_TRUE(db.InsertMod("mod_description"));
  struct Case {
    std::string game, id, model;
    bool found;
  } const cases[] = {
      {db.GAME_ID, "7", "0z", true},    {db.GAME_ID, "8", "0z", false},
      {db.GAME_ID, "7", "1414", false}, {"99", "7", "0z", false},
      {db.GAME_ID, "", "0z", false},
  };
  // A match needs the game id, the mod number and the model to agree. An empty number matches
  // nothing.
  for (const Case &c : cases)
    EXPECT_EQ(db.ModRowExists(c.game, c.id, c.model), c.found)
        << c.game << " " << c.id << " " << c.model;
}

// Whatever keeps the database from taking the record sends it to the
// registry; exactly one store holds it.
TEST_F(DatabaseRecords, WithoutAUsableDatabaseTheRecordGoesToTheRegistry) {
  struct Case {
    const char *name;
    std::function<void()> prepare;
  } const cases[] = {
      {"only data registered",
       [&] {
         CreateDatabase();
         registry.DeleteValue(RootKey::LocalMachine, "SOFTWARE\\Tessary", "SQLite");
       }},
      {"no mod_description table", [&] { CreateDatabase(false); }},
      {"not a database",
       [&] {
         CreateDatabase();
         dir.WriteFile("db/mods.sqlite3", std::string(4096, 'x'));
       }},
      {"a missing file",
       [&] {
         CreateDatabase();
         std::filesystem::remove(dir.PathOf("db/mods.sqlite3"));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with neither registry keys nor a database folder, so no earlier case's
    // leftovers count.
    registry.DeleteKey(RootKey::LocalMachine, "SOFTWARE");
    std::filesystem::remove_all(dir.PathOf("db"));
    c.prepare();
    Install("D:\\Games\\GTA SA\\", "5", "Bob's mod");
    const std::string record = FolderKey("D:\\Games\\GTA SA\\") + "\\5";
    ASSERT_TRUE(registry.KeyExists(RootKey::LocalMachine, record));
    // The first value pairs the mod number with the executable's name, stripped of its folder and
    // its .run extension.
    EXPECT_EQ(KeyValues(record).front(), (std::pair<std::string, std::string>{"5", "Bob's mod"}));
    // Only in this case is the file a working database, so only here can its table be checked to
    // still be empty.
    if (std::string(c.name) == "only data registered") {
      EXPECT_EQ(Query("SELECT count(*) FROM mod_description"), (Table{{"0"}}))
          << "the database was not touched";
    }
  }
}

} // namespace
} // namespace kindrel
