/*
 * Records installed mods in the companion program's SQLite database. Open checks the file and its
 * mod_description table before any other call. Each query goes through Exec, which binds the
 * values, steps through the rows and hands each one to RowCallback, so a query's answer is left in
 * the static SharedResult. ExecInTransaction wraps Exec in begin and commit, and rolls back on
 * failure. GetGameId and ModRowExists clear SharedResult before they read it, and InsertMod and
 * UpdateMod bind the same 18 values from ModValues.
 */
#include "TSQLiteClass.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>

namespace kindrel {

namespace {

constexpr const char *ModTable = "mod_description";

// A whole decimal number, or nothing: "", "12a" and "1.5" are no numbers.
bool ParseNumber(const std::string &text, int64_t &number) {
  const char *end = text.data() + text.size();
  // from_chars takes a leading '-' but no '+' or spaces: "-3" gives -3, while "12a" stops at 'a',
  // so at differs from end and the text is no number.
  const auto [at, error] = std::from_chars(text.data(), end, number);
  return !text.empty() && error == std::errc() && at == end;
}

// Table names come from the program, never from data; only a plain name may
// be placed into a statement.
bool PlainName(const std::string &name) {
  if (name.empty())
    return false;
  for (const char c : name) {
    // Only ASCII letters, digits and '_' pass: "mod_description" is accepted, and "mods;x" fails
    // at ';'.
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

} // namespace

std::string TSQLiteClass::SharedResult;

TSQLiteClass::~TSQLiteClass() {
  sqlite3_close(db_);
}

int TSQLiteClass::RowCallback(void *, int columns, char **values, char **) {
  // Each row overwrites the last, so after several rows the last one's first column remains; a
  // NULL column becomes "", which reads like no row.
  if (columns > 0)
    SharedResult = values[0] != nullptr ? values[0] : "";
  return 0;
}

bool TSQLiteClass::Open(const std::string &path) {
  // Reopening drops any earlier connection first; closing a null handle does nothing.
  sqlite3_close(db_);
  db_ = nullptr;
  // Opened by its full path: the process's working folder stays as it is.
  status_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (status_ != SQLITE_OK) {
    // A failed open may still allocate a handle that carries a message; without one only the
    // status code can be described.
    lastError_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(status_);
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // The companion program may be writing; wait for it a little.
  sqlite3_busy_timeout(db_, 2000);
  // The lookup overwrites this marker only when a row comes back, so "null" left in place means
  // the table is missing.
  SharedResult = "null";
  if (!ExecInTransaction("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1",
                         {{ModTable}}) ||
      SharedResult == "null") {
    // A failed query has already stored the engine's message; only a missing table needs a message
    // of its own.
    if (SharedResult == "null" && lastError_.empty())
      lastError_ = "no table mod_description";
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

bool TSQLiteClass::Run(const char *sql) {
  status_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (status_ != SQLITE_OK)
    lastError_ = sqlite3_errmsg(db_);
  return status_ == SQLITE_OK;
}

bool TSQLiteClass::Exec(const std::string &sql, const std::vector<Value> &values) {
  if (db_ == nullptr) {
    lastError_ = "no database open";
    return false;
  }
  sqlite3_stmt *statement = nullptr;
  status_ = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
  // Parameters are numbered from 1 to match ?1, ?2 and so on. SQLITE_TRANSIENT makes the engine
  // copy the text, so values may be temporaries.
  for (size_t i = 0; status_ == SQLITE_OK && i < values.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    const Value &value = values[i];
    int64_t number = 0;
    if (!value.number)
      status_ = sqlite3_bind_text(statement, index, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
    else if (ParseNumber(value.text, number))
      status_ = sqlite3_bind_int64(statement, index, number);
    else
      status_ = sqlite3_bind_null(statement, index);
  }
  // When prepare fails, statement stays null, and finalizing it does nothing.
  if (status_ == SQLITE_OK) {
    std::vector<char *> row;
    while ((status_ = sqlite3_step(statement)) == SQLITE_ROW) {
      const int columns = sqlite3_column_count(statement);
      // Column pointers are valid only until the next step, so RowCallback copies the first one at
      // once.
      row.assign(static_cast<size_t>(columns), nullptr);
      for (int c = 0; c < columns; ++c)
        row[static_cast<size_t>(c)] = reinterpret_cast<char *>(
            const_cast<unsigned char *>(sqlite3_column_text(statement, c)));
      RowCallback(nullptr, columns, row.data(), nullptr);
    }
    // SQLITE_DONE is the normal end of the rows, so it counts as success.
    if (status_ == SQLITE_DONE)
      status_ = SQLITE_OK;
  }
  if (status_ != SQLITE_OK)
    lastError_ = sqlite3_errmsg(db_);
  sqlite3_finalize(statement);
  return status_ == SQLITE_OK;
}

bool TSQLiteClass::ExecInTransaction(const std::string &sql, const std::vector<Value> &values) {
  if (db_ == nullptr || !Run("begin;"))
    return false;
  if (!Exec(sql, values)) {
    const int failed = status_;
    // The rollback bypasses Run, so the failed statement's status and message remain what callers
    // see.
    sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
    status_ = failed;
    return false;
  }
  if (!Run("commit;")) {
    // The rollback ends the open transaction, so a later "begin" can still succeed.
    sqlite3_exec(db_, "rollback;", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

std::string TSQLiteClass::GetGameId(const std::string &folder) {
  // Cleared first, so an empty result after the select means no row has this PATH.
  SharedResult.clear();
  if (!Exec("SELECT ID FROM game_description WHERE PATH = ?1", {{folder}}))
    return {};
  if (SharedResult.empty()) {
    if (!ExecInTransaction("INSERT INTO game_description(NAME, PATH) VALUES(?1, ?2)",
                           {{folder}, {folder}}) ||
        // The row this connection inserted: another writer's may be newer.
        !Exec("SELECT ID FROM game_description WHERE rowid = last_insert_rowid()", {})) {
      SharedResult.clear();
      return {};
    }
  }
  std::string id;
  // The swap hands over the ID and leaves SharedResult empty for the next query.
  id.swap(SharedResult);
  return id;
}

bool TSQLiteClass::ModRowExists(const std::string &gameId, const std::string &modNumber,
                                const std::string &model) {
  SharedResult.clear();
  const bool ran =
      Exec("SELECT 1 FROM mod_description WHERE GAME_ID = ?1 AND ID = ?2 AND MODEL = ?3 LIMIT 1",
           {{gameId, true}, {modNumber, true}, {model}});
  // Any returned row puts "1" here; clearing it afterwards keeps that value from reaching a later
  // reader.
  const bool found = ran && !SharedResult.empty();
  SharedResult.clear();
  return found;
}

std::vector<TSQLiteClass::Value> TSQLiteClass::ModValues() const {
  // The list order gives the parameter numbers: GAME_ID is ?1, ID is ?3 and MODEL is ?14.
  return {{GAME_ID, true}, {PUBLISHED, true}, {ID, true}, {NAME},  {DESCRIPTION},
          {MODEL_NAME},    {AUTOR},           {EMAIL},    {SITE},  {VERSION},
          {AUTOR_ID},      {DATE, true},      {MARKA},    {MODEL}, {CONVERTER},
          {CLEO, true},    {CATEGORY, true},  {LINK_NEWS}};
}

bool TSQLiteClass::InsertMod(const std::string &table) {
  // The name is pasted into the SQL text, so anything else is refused before a statement is built.
  if (!PlainName(table)) {
    lastError_ = "not a table name: " + table;
    return false;
  }
  return ExecInTransaction(
      "INSERT INTO " + table +
          "(GAME_ID, PUBLISHED, ID, NAME, DESCRIPTION, MODEL_NAME, AUTOR, EMAIL, SITE, VERSION,"
          " AUTOR_ID, DATE, MARKA, MODEL, CONVERTER, CLEO, CATEGORY, LINK_NEWS)"
          " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
          "?18)",
      ModValues());
}

bool TSQLiteClass::UpdateMod(const std::string &table, const std::string &) {
  if (!PlainName(table)) {
    lastError_ = "not a table name: " + table;
    return false;
  }
  // The same parameter numbers as the insert, so one list of values serves
  // both; the row is this object's own (GAME_ID, ID, MODEL).
  return ExecInTransaction(
      "UPDATE " + table +
          " SET ID = ?3, PUBLISHED = ?2, NAME = ?4, DESCRIPTION = ?5, MODEL_NAME = ?6, AUTOR = ?7,"
          " EMAIL = ?8, SITE = ?9, VERSION = ?10, AUTOR_ID = ?11, DATE = ?12, MARKA = ?13,"
          " MODEL = ?14, CONVERTER = ?15, CLEO = ?16, CATEGORY = ?17, LINK_NEWS = ?18,"
          " GAME_ID = ?1"
          " WHERE GAME_ID = ?1 AND ID = ?3 AND MODEL = ?14",
      ModValues());
}

} // namespace kindrel
