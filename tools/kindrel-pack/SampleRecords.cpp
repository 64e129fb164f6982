/*
 * Creates a SQLite database file with two tables in a folder, and records its path and the SQLite
 * library's file in the registry store. Write opens or creates the file, runs the table statements
 * and closes it. It then writes the two registry values, stopping at the first failure.
 */
#include "SampleRecords.h"

#include <sqlite3.h>

#include <dlfcn.h>

#include <filesystem>

namespace kindrel {

namespace {

// IF NOT EXISTS keeps a rerun from failing and leaves existing tables and rows untouched.
constexpr const char *Tables =
    "CREATE TABLE IF NOT EXISTS game_description("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT, PATH TEXT);"
    "CREATE TABLE IF NOT EXISTS mod_description("
    " GAME_ID INTEGER REFERENCES game_description(ID), PUBLISHED INTEGER, ID INTEGER,"
    " NAME TEXT, DESCRIPTION TEXT, MODEL_NAME TEXT, AUTOR TEXT, EMAIL TEXT, SITE TEXT,"
    " VERSION TEXT, AUTOR_ID TEXT, DATE INTEGER, MARKA TEXT, MODEL TEXT, CONVERTER TEXT,"
    " CLEO INTEGER, CATEGORY INTEGER, LINK_NEWS TEXT);";

// The file of the SQLite library this tool runs on; its usual name when
// that cannot be found.
std::string EngineLibrary() {
  Dl_info info{};
  // dladdr names the loaded file that holds sqlite3_libversion, and only an absolute path is
  // accepted.
  if (::dladdr(reinterpret_cast<void *>(&sqlite3_libversion), &info) != 0 &&
      info.dli_fname != nullptr && info.dli_fname[0] == '/')
    return info.dli_fname;
  return "libsqlite3.so.0";
}

} // namespace

std::string SampleRecords::Write(const std::string &folder, Registry &registry,
                                 std::string &database) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return folder + ": " + error.message();
  // The path is made absolute so the registered value does not depend on the working directory.
  // database is set even when a later step fails.
  database = std::filesystem::absolute(std::filesystem::path(folder) / FileName).string();
  sqlite3 *db = nullptr;
  int result =
      sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result == SQLITE_OK)
    result = sqlite3_exec(db, Tables, nullptr, nullptr, nullptr);
  // The error text is taken before sqlite3_close releases the handle it comes from.
  const std::string message = result == SQLITE_OK ? "" : database + ": " + sqlite3_errmsg(db);
  sqlite3_close(db);
  if (!message.empty())
    return message;
  const char *key = "SOFTWARE\\Tessary";
  if (!registry.WriteString(RootKey::LocalMachine, key, "data", database) ||
      !registry.WriteString(RootKey::LocalMachine, key, "SQLite", EngineLibrary()))
    return "cannot register the database in the registry store";
  return {};
}

} // namespace kindrel
