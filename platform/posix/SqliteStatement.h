#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kindrel {

// One prepared statement with bound parameters, finalized on destruction.
// Errors stick: after a failed prepare or bind, Step returns that error
// without running anything.
class SqliteStatement {
public:
  SqliteStatement(sqlite3 *db, const char *sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement &) = delete;
  SqliteStatement &operator=(const SqliteStatement &) = delete;

  // Parameters count from 1.
  SqliteStatement &Bind(int index, int64_t value);
  SqliteStatement &Bind(int index, const std::string &text);
  SqliteStatement &BindNull(int index);
  // SQLITE_ROW, SQLITE_DONE or the error of preparing, binding or stepping.
  int Step();
  // Columns of the current row, counting from 0.
  int64_t Integer(int column);
  std::string Text(int column);

private:
  sqlite3_stmt *stmt_ = nullptr;
  int result_;
};

} // namespace kindrel
