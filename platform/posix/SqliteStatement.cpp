/*
 * Wraps one sqlite3_stmt. The first failing prepare, bind or step is kept in result_, and every
 * later bind or step is then skipped.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

namespace kindrel {

SqliteStatement::SqliteStatement(sqlite3 *db, const char *sql)
    : result_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

SqliteStatement &SqliteStatement::Bind(int index, int64_t value) {
  if (result_ == SQLITE_OK) {
    result_ = sqlite3_bind_int64(stmt_, index, value);
  }
  return *this;
}

SqliteStatement &SqliteStatement::Bind(int index, const std::string &text) {
  if (result_ == SQLITE_OK) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so text may be destroyed before Step runs.
    result_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT);
  }
  return *this;
}

SqliteStatement &SqliteStatement::BindNull(int index) {
  if (result_ == SQLITE_OK) {
    result_ = sqlite3_bind_null(stmt_, index);
  }
  return *this;
}

int SqliteStatement::Step() {
  // After SQLITE_DONE or an error, the statement is not run again, and Step keeps returning that
  // code.
  if (result_ == SQLITE_OK || result_ == SQLITE_ROW) {
    result_ = sqlite3_step(stmt_);
  }
  return result_;
}

int64_t SqliteStatement::Integer(int column) {
  return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::Text(int column) {
  // The text is fetched before its byte count, the order SQLite documents. The count keeps
  // embedded zero bytes, and a NULL column gives an empty string.
  const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
  if (text == nullptr) {
    return {};
  }
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

} // namespace kindrel
