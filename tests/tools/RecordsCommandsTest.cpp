/*
 * Tests the pack tool's "sample-records" and "registry" commands through folder.Run, against a
 * registry store inside the test folder. The fixture points KINDREL_REGISTRY at that store, so the
 * commands and the PosixRegistry objects the tests open share one store file. "sample-records"
 * creates an SQLite database of installed mods in the given folder and records its path and the
 * SQLite library in the registry. "registry" prints every key and value as text or JSON. Usage
 * errors and help output are checked too, along with the rule that only looking creates no store.
 */
#include "PackHelp.h"
#include "PackTestFolder.h"

#include "platform/posix/PosixRegistry.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kindrel {
namespace {

class RecordsCommands : public testing::Test {
protected:
  // The store is created only when something writes to the registry, as the listing test checks.
  std::string Store() const { return folder.Path("store/registry.sqlite3"); }

  // The declared columns of a table in the sample database, "NAME TYPE".
  std::vector<std::string> Columns(const std::string &table) const {
    std::vector<std::string> columns;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // Opened read-only, so reading the schema cannot change the database the command wrote.
    sqlite3_open_v2(folder.Path("db/installed-mods.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    // The second and third result columns of table_info are the column name and its declared type;
    // a missing table gives no rows and so an empty list.
    sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
      columns.push_back(
          std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))) + " " +
          reinterpret_cast<const char *>(sqlite3_column_text(statement, 2)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
  }

  PackTestFolder folder;
  // Declared after folder because its value calls Store(), which needs folder, and members are
  // initialized in declaration order.
  ScopedEnv env{"KINDREL_REGISTRY", Store()};
};

TEST_F(RecordsCommands, SampleRecordsWritesTheTablesAndRegistersThem) {
  const auto written = folder.Run({"sample-records", folder.Path("db")});
  ASSERT_EQ(written.status, 0) << written.err;
  const std::string database = folder.Path("db/installed-mods.sqlite3");
  // The message names both the database path and the store it was registered in.
  EXPECT_EQ(written.out, "Wrote the installed-mod database " + database + " and registered it in " +
                             Store() + "\n");
  // Names and declared types are compared as written and in order, so a renamed, retyped or moved
  // column fails.
  EXPECT_EQ(Columns("game_description"),
            (std::vector<std::string>{"ID INTEGER", "NAME TEXT", "PATH TEXT"}));
  EXPECT_EQ(Columns("mod_description"),
            (std::vector<std::string>{
                "GAME_ID INTEGER", "PUBLISHED INTEGER", "ID INTEGER", "NAME TEXT",
                "DESCRIPTION TEXT", "MODEL_NAME TEXT", "AUTOR TEXT", "EMAIL TEXT", "SITE TEXT",
                "VERSION TEXT", "AUTOR_ID TEXT", "DATE INTEGER", "MARKA TEXT", "MODEL TEXT",
                "CONVERTER TEXT", "CLEO INTEGER", "CATEGORY INTEGER", "LINK_NEWS TEXT"}));

  PosixRegistry registry(Store());
  // The "data" value must hold exactly the database path the command just wrote.
  EXPECT_EQ(registry.ReadString(RootKey::LocalMachine, "SOFTWARE\\Tessary", "data"), database);
  const auto library = registry.ReadString(RootKey::LocalMachine, "SOFTWARE\\Tessary", "SQLite");
  ASSERT_TRUE(library);
  // Only checks that the library value names sqlite3, leaving its folder and suffix open.
  EXPECT_NE(library->find("sqlite3"), std::string::npos) << *library;

  // Run again, rows already there stay.
  sqlite3 *db = nullptr;
  sqlite3_open(database.c_str(), &db);
  // A row added between runs must survive the second run, so the command must neither recreate nor
  // empty existing tables.
  sqlite3_exec(db, "INSERT INTO game_description(NAME, PATH) VALUES('a', 'a')", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  ASSERT_EQ(folder.Run({"sample-records", folder.Path("db")}).status, 0);
  db = nullptr;
  sqlite3_stmt *count = nullptr;
  sqlite3_open(database.c_str(), &db);
  sqlite3_prepare_v2(db, "SELECT count(*) FROM game_description", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // One row: the one inserted above.
  EXPECT_EQ(sqlite3_column_int(count, 0), 1);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(RecordsCommands, SampleRecordsRefusesAFileThatIsNoDatabase) {
  // 4096 bytes of text where the database belongs, so opening it as SQLite fails.
  folder.Write("db/installed-mods.sqlite3", std::string(4096, 'x'));
  const auto result = folder.Run({"sample-records", folder.Path("db")});
  EXPECT_EQ(result.status, 1);
  // The error must begin with the tool name and the database path; the text after that is left
  // open.
  EXPECT_EQ(result.err.rfind("kindrel-pack: " + folder.Path("db/installed-mods.sqlite3") + ": ", 0),
            0u)
      << result.err;
  PosixRegistry registry(Store());
  // Nothing is registered when the database cannot be written.
  EXPECT_FALSE(registry.KeyExists(RootKey::LocalMachine, "SOFTWARE\\Tessary"));
}

TEST_F(RecordsCommands, RegistryListsEveryKeyWithItsValues) {
  // With no store yet, the listing prints "(no keys)" and exits with 0.
  const auto empty = folder.Run({"registry"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "Registry store " + Store() + "\n(no keys)\n");
  EXPECT_FALSE(folder.Dir().Exists("store/registry.sqlite3")) << "looking creates nothing";

  {
    // Written in its own scope so the registry object is gone before the command reads the store.
    PosixRegistry registry(Store());
    registry.WriteInteger(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas", "Account",
                          2);
    registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas\\ABC\\5",
                         "name", "Bob's \"car\"");
    registry.WriteString(RootKey::CurrentUser, "Fennwick", "Language", "RU");
  }
  const auto text = folder.Run({"registry"});
  EXPECT_EQ(text.status, 0);
  // Each key is a blank line and its full path, with its values indented below. Keys without
  // values, such as SOFTWARE and ABC, appear because they lie on the path to a written key.
  // Local-machine keys come before current-user ones, strings are quoted without escaping inner
  // quotes, and integers are bare.
  EXPECT_EQ(text.out, "Registry store " + Store() +
                          "\n"
                          "\nHKEY_LOCAL_MACHINE\\SOFTWARE\n"
                          "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Fennwick\n"
                          "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Fennwick\\GTA San Andreas\n"
                          "  Account = 2\n"
                          "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Fennwick\\GTA San Andreas\\ABC\n"
                          "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Fennwick\\GTA San Andreas\\ABC\\5\n"
                          "  name = \"Bob's \"car\"\"\n"
                          "\nHKEY_CURRENT_USER\\Fennwick\n"
                          "  Language = \"RU\"\n");

  const auto json = folder.Run({"registry", "--json"});
  ASSERT_EQ(json.status, 0);
  const auto listing = nlohmann::json::parse(json.out);
  EXPECT_EQ(listing["store"], Store());
  // Six keys: five local-machine keys along the two written paths, and the one current-user key.
  ASSERT_EQ(listing["keys"].size(), 6u);
  EXPECT_EQ(listing["keys"][2], nlohmann::json::parse(R"({
      "key": "HKEY_LOCAL_MACHINE\\SOFTWARE\\Fennwick\\GTA San Andreas",
      "values": [{"name": "Account", "type": "integer", "data": 2}]})"));
  // JSON keeps the string as written, inner quotes included.
  EXPECT_EQ(listing["keys"][4]["values"][0]["data"], "Bob's \"car\"");
  EXPECT_EQ(listing["keys"][5]["key"], "HKEY_CURRENT_USER\\Fennwick");
}

TEST_F(RecordsCommands, UsageErrorsAndHelp) {
  // Usage errors exit with 2, name the subcommand, and point to that subcommand's help.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{"registry", "--bogus"},
       "kindrel-pack: registry: unknown option '--bogus'\n"
       "Try 'kindrel-pack registry --help'.\n"},
      {{"registry", "x"},
       "kindrel-pack: registry: no operand is taken ('x')\n"
       "Try 'kindrel-pack registry --help'.\n"},
      {{"sample-records"},
       "kindrel-pack: sample-records: give exactly one folder\n"
       "Try 'kindrel-pack sample-records --help'.\n"},
  };
  for (const Case &c : cases) {
    const auto result = folder.Run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.err);
  }
  // Each help text exits with 0, matches PackHelp::Command, starts with its usage line and states
  // exit status 0; the overview lists the command indented by two spaces.
  for (const std::string command : {"registry", "sample-records"}) {
    const auto help = folder.Run({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, PackHelp::Command(command));
    EXPECT_EQ(help.out.rfind("Usage: kindrel-pack " + command + " ", 0), 0u);
    EXPECT_NE(help.out.find("\nExit status: 0 "), std::string::npos);
    EXPECT_NE(std::string(PackHelp::Overview()).find("\n  " + command + " "), std::string::npos);
  }
  // None of the failing or help runs may create the store.
  EXPECT_FALSE(folder.Dir().Exists("store/registry.sqlite3"));
}

} // namespace
} // namespace kindrel
