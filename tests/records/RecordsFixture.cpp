/*
 * Implements the records fixture's helpers. One is a shell stub with fixed special folders whose
 * tree deletions are real and logged. Mod writes a mod's values into the manager's DataConfig.
 * CreateDatabase builds the database file and registers it, and Query and KeyValues read back what
 * the code under test stored. Tests call CreateDatabase before anything that expects a database.
 */
#include "RecordsFixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace kindrel {

std::string RecordsShell::GetSpecialFolder(SpecialFolder folder) {
  switch (folder) {
  case SpecialFolder::WindowsDrive:
    // This is a member, so a test can move the drive, as the prefix test does.
    return windowsDrive;
  case SpecialFolder::Documents:
    return "/home/user/Documents/";
  default:
    // Any other folder gets a fixed path that nothing creates.
    return "/nowhere/";
  }
}

bool RecordsShell::DeleteTree(const std::string &path) {
  // The request is logged before removal, so even a failed deletion shows in deleted.
  deleted.push_back(path);
  std::error_code error;
  // A missing path removes 0 entries, so this returns false for it as well as for an error.
  return std::filesystem::remove_all(PosixFileSystem::NativePath(path), error) > 0 && !error;
}

void RecordsFixture::Mod(const std::string &id, const std::string &name, const std::string &model) {
  TNbMemIniFile &config = manager.DataConfig;
  config.WriteString("MOD_DESCRIPTION", "ID_MOD", id);
  config.WriteString("MOD_DESCRIPTION", "MOD_NAME", name);
  config.WriteString("MOD_DESCRIPTION", "PUBLISH", "1");
  // ID_GAME 2 is what records report as the category.
  config.WriteString("MOD_DESCRIPTION", "ID_GAME", "2");
  config.WriteString("AUTOR_DESCRIPTION", "AUTOR_NAME", "Автор");
  config.WriteString("AUTOR_DESCRIPTION", "AUTOR_MAIL", "a@example.org");
  config.WriteString("AUTOR_DESCRIPTION", "AUTOR_WEB", "https://example.org/");
  config.WriteString("UPLOADER_DESCRIPTION", "UPLOADER_NAME", "uploader");
  // An empty model leaves any earlier REPLASE_MODEL in place. That is why the tests write "null"
  // before reusing a folder for a plain mod.
  if (!model.empty())
    config.WriteString("RPM", "REPLASE_MODEL", model);
}

std::string RecordsFixture::CreateDatabase(bool withModTable) {
  const std::string path = dir.PathOf("db/mods.sqlite3");
  std::filesystem::create_directories(dir.PathOf("db"));
  sqlite3 *db = nullptr;
  std::string sql = "CREATE TABLE game_description(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " NAME TEXT, PATH TEXT);";
  // Leaving this table out keeps the file a valid database that still cannot take a mod.
  if (withModTable)
    sql += "CREATE TABLE mod_description(GAME_ID INTEGER, PUBLISHED INTEGER, ID INTEGER,"
           " NAME TEXT, DESCRIPTION TEXT, MODEL_NAME TEXT, AUTOR TEXT, EMAIL TEXT, SITE TEXT,"
           " VERSION TEXT, AUTOR_ID TEXT, DATE INTEGER, MARKA TEXT, MODEL TEXT, CONVERTER TEXT,"
           " CLEO INTEGER, CATEGORY INTEGER, LINK_NEWS TEXT);";
  const bool made = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // The handle is closed even after a failed open, since sqlite3_open can allocate one on failure,
  // and closing a null handle does nothing.
  sqlite3_close(db);
  if (!made)
    throw std::runtime_error(path + ": cannot create the database");
  // Both values are written, because the records use the database only when both are registered.
  registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Tessary", "data", path);
  registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Tessary", "SQLite", "sqlite3.dll");
  return path;
}

std::vector<std::vector<std::string>> RecordsFixture::Query(const std::string &sql) const {
  std::vector<std::vector<std::string>> rows;
  sqlite3 *db = nullptr;
  sqlite3_stmt *statement = nullptr;
  // A read-only open keeps the checks themselves from changing the file.
  if (sqlite3_open_v2(dir.PathOf("db/mods.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
          SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    // The message is copied before the close, because its storage belongs to the handle.
    const std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error(sql + ": " + message);
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> &row = rows.emplace_back();
    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
      const auto *text = sqlite3_column_text(statement, c);
      // Null columns become the text "NULL", and every other column is compared as sqlite's text
      // form.
      row.push_back(text ? reinterpret_cast<const char *>(text) : "NULL");
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::vector<std::pair<std::string, std::string>> RecordsFixture::KeyValues(const std::string &key) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string &name : registry.GetValueNames(RootKey::LocalMachine, key)) {
    // An integer read is tried first. Otherwise the value is read as a string, and "?" marks a
    // value that is neither.
    if (auto number = registry.ReadInteger(RootKey::LocalMachine, key, name))
      values.emplace_back(name, std::to_string(*number));
    else
      values.emplace_back(name,
                          registry.ReadString(RootKey::LocalMachine, key, name).value_or("?"));
  }
  return values;
}

} // namespace kindrel
