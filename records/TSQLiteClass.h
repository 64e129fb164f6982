#pragma once

#include <string>
#include <vector>

struct sqlite3;

namespace kindrel {

// The installed-mod database that a companion program keeps: its tables
// mod_description (one row per recorded mod) and game_description (one row
// per game folder). Never creates the database or its tables. Every value
// reaches the engine as a bound parameter; the table name is the only text
// placed into a statement. One object per recording; UI thread only.
class TSQLiteClass {
public:
  // A value bound to a statement: a number column's value binds as an
  // integer, or NULL when it is empty or not a whole decimal number.
  struct Value {
    std::string text;
    bool number = false;
  };

  TSQLiteClass() = default;
  // Closes the connection.
  ~TSQLiteClass();
  TSQLiteClass(const TSQLiteClass &) = delete;
  TSQLiteClass &operator=(const TSQLiteClass &) = delete;

  // The columns of mod_description, in the order of the insert. GAME_ID,
  // PUBLISHED, ID, DATE, CLEO and CATEGORY are numbers.
  std::string GAME_ID, PUBLISHED, ID, NAME, DESCRIPTION, MODEL_NAME, AUTOR, EMAIL, SITE, VERSION,
      AUTOR_ID, DATE, MARKA, MODEL, CONVERTER, CLEO, CATEGORY, LINK_NEWS;

  // The row callback's target: the first column of the last row of the last
  // query. Shared by all instances.
  static std::string SharedResult;
  // Stores the row's first column into SharedResult; 0 goes on.
  static int RowCallback(void *context, int columns, char **values, char **names);

  // Opens an existing database file by its full path for reading and
  // writing. False, with no connection kept, when it cannot be opened or
  // holds no table mod_description.
  bool Open(const std::string &path);
  // "begin", the statement with its values, "commit". True only when the
  // statement and the commit succeed; a failed statement is rolled back.
  // Each result row goes to RowCallback.
  bool ExecInTransaction(const std::string &sql, const std::vector<Value> &values = {});
  // The ID of the game_description row whose PATH is folder exactly, after
  // adding one (NAME = PATH = folder) when there is none. Empty on failure.
  std::string GetGameId(const std::string &folder);
  // Whether the game holds a row of this mod number with this model.
  bool ModRowExists(const std::string &gameId, const std::string &modNumber,
                    const std::string &model);
  // Add a row of the 18 values / rewrite all 18 columns of the row that
  // has this object's GAME_ID, ID and MODEL. model is the caller's mod name
  // and selects nothing. True when the statement ran.
  bool InsertMod(const std::string &table);
  bool UpdateMod(const std::string &table, const std::string &model);

  // The engine's status of the last call and its message.
  int Status() const { return status_; }
  const std::string &LastError() const { return lastError_; }

private:
  // Runs one statement outside any transaction; rows go to RowCallback.
  bool Exec(const std::string &sql, const std::vector<Value> &values);
  bool Run(const char *sql);
  std::vector<Value> ModValues() const;

  sqlite3 *db_ = nullptr;
  int status_ = 0;
  std::string lastError_;
};

} // namespace kindrel
