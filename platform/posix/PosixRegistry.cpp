/*
 * Keeps a registry of keys holding string and integer values in an SQLite file. The constructor
 * creates the file and schema or records openError_, which later calls report while db_ is null.
 * FindKey turns a key path into an id by walking its components from the root's id. Each write
 * runs between Begin and Commit or Rollback; inside a group opened by BeginGroup these become a
 * savepoint within one transaction that CommitGroup ends. Failures are reported through
 * SetLastSystemError.
 */
#include "PosixRegistry.h"

#include "FoldCase.h"
#include "SqliteStatement.h"
#include "XdgFolders.h"
#include "platform/SystemError.h"

#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>

namespace kindrel {

namespace {

// Not among the shared codes: a value that holds the other type.
constexpr uint32_t InvalidData = 13;

// Value types, numbered as the Windows registry numbers them.
constexpr int StringType = 1;
constexpr int IntegerType = 4;

// Keys form one tree per root; a top-level key's parent is its root's id,
// which no stored key has. Values of the root itself hang off the same id.
// Names are matched through their folded copy and listed in the case they
// were created with.
constexpr const char *Schema[] = {
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " name_fold TEXT NOT NULL,"
    " UNIQUE(parent, name_fold))",
    "CREATE TABLE IF NOT EXISTS key_values("
    " key_id INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " name_fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " text_value TEXT,"
    " int_value INTEGER,"
    " PRIMARY KEY(key_id, name_fold))",
};

int64_t RootId(RootKey root) {
  // LocalMachine maps to -1 and any other root to -2.
  return root == RootKey::LocalMachine ? -1 : -2;
}

std::vector<std::string> SplitKeyPath(const std::string &key) {
  // Empty components are dropped: "A\\\\B\\" gives {"A", "B"}, and an empty path gives none, which
  // FindKey resolves to the root itself.
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('\\', start);
    if (end == std::string::npos) {
      end = key.size();
    }
    if (end > start) {
      components.push_back(key.substr(start, end - start));
    }
    start = end + 1;
  }
  return components;
}

uint32_t SystemErrorFromSqlite(int result) {
  // The mask reduces an extended result code to its primary code.
  switch (result & 0xFF) {
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
    return SystemError::SharingViolation;
  case SQLITE_FULL:
    return SystemError::DiskFull;
  case SQLITE_READONLY:
  case SQLITE_PERM:
  case SQLITE_CANTOPEN:
  case SQLITE_AUTH:
    return SystemError::AccessDenied;
  default:
    return SystemError::GeneralFailure;
  }
}

// Runs a statement that returns no rows; sets the last error on failure.
bool Run(SqliteStatement &statement) {
  const int result = statement.Step();
  // SQLITE_ROW also counts as success; only the first step is run.
  if (result != SQLITE_DONE && result != SQLITE_ROW) {
    SetLastSystemError(SystemErrorFromSqlite(result));
    return false;
  }
  return true;
}

bool Run(sqlite3 *db, const char *sql) {
  SqliteStatement statement(db, sql);
  return Run(statement);
}

template <typename T> T Fail(uint32_t code, T result) {
  SetLastSystemError(code);
  return result;
}

} // namespace

PosixRegistry::PosixRegistry(const std::string &path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // Errors are ignored here; a missing folder makes the open below fail.
  if (!parent.empty()) {
    std::error_code ignored; // opening reports the failure that matters
    std::filesystem::create_directories(parent, ignored);
  }
  const int result =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle is closed even on failure, and a null db_ marks the registry as unusable.
  if (result != SQLITE_OK) {
    openError_ = SystemErrorFromSqlite(result);
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Another process may be writing; wait for it rather than fail at once.
  sqlite3_busy_timeout(db_, 5000);
  // IF NOT EXISTS lets an existing file be opened again unchanged.
  for (const char *sql : Schema) {
    if (!Run(db_, sql)) {
      openError_ = LastSystemError();
      sqlite3_close(db_);
      db_ = nullptr;
      return;
    }
  }
}

PosixRegistry::~PosixRegistry() {
  sqlite3_close(db_);
}

std::string PosixRegistry::DefaultPath() {
  // An empty variable counts as unset.
  const char *path = std::getenv("KINDREL_REGISTRY");
  if (path != nullptr && path[0] != '\0') {
    return path;
  }
  return ConfigHome() + "/kindrel/registry.sqlite3";
}

bool PosixRegistry::Begin() {
  if (db_ == nullptr) {
    return Fail(openError_, false);
  }
  // SQLite rolls a transaction back itself on some I/O errors; the group is
  // then gone (its commit reports that) and later writes go alone.
  if (inGroup_ && sqlite3_get_autocommit(db_) != 0) {
    inGroup_ = false;
  }
  // IMMEDIATE takes the write lock up front: a read lock raised later can
  // fail at once instead of waiting for another writer.
  return Run(db_, inGroup_ ? "SAVEPOINT write" : "BEGIN IMMEDIATE");
}

bool PosixRegistry::Commit() {
  // A failed commit or release is rolled back so that no transaction is left open.
  if (Run(db_, inGroup_ ? "RELEASE write" : "COMMIT")) {
    return true;
  }
  Rollback();
  return false;
}

void PosixRegistry::Rollback() {
  // Autocommit means no transaction is open, so there is nothing to undo.
  if (sqlite3_get_autocommit(db_) != 0) {
    return;
  }
  if (inGroup_) {
    // ROLLBACK TO undoes the savepoint's writes but keeps it, and RELEASE then removes it. The
    // group's earlier writes stay in the outer transaction.
    SqliteStatement undo(db_, "ROLLBACK TO write");
    undo.Step();
    SqliteStatement release(db_, "RELEASE write");
    release.Step();
    return;
  }
  SqliteStatement statement(db_, "ROLLBACK");
  statement.Step();
}

bool PosixRegistry::BeginGroup() {
  // Groups do not nest.
  if (inGroup_) {
    return Fail(SystemError::GeneralFailure, false);
  }
  if (!Begin()) {
    return false;
  }
  inGroup_ = true;
  return true;
}

bool PosixRegistry::CommitGroup() {
  // When SQLite has already ended the transaction, the group is lost. inGroup_ is cleared first so
  // that Commit issues a plain COMMIT.
  const bool open = inGroup_ && sqlite3_get_autocommit(db_) == 0;
  inGroup_ = false;
  if (!open) {
    return Fail(SystemError::GeneralFailure, false);
  }
  return Commit();
}

// With create set, the caller must have begun a transaction, so a half-built chain can be rolled
// back. Example: for "Software\\Game" when only Software exists, Game is inserted under Software's
// id and its new rowid is returned.
std::optional<int64_t> PosixRegistry::FindKey(RootKey root, const std::string &key, bool create) {
  if (db_ == nullptr) {
    return Fail(openError_, std::optional<int64_t>());
  }
  int64_t id = RootId(root);
  for (const std::string &name : SplitKeyPath(key)) {
    const std::string folded = FoldCase(name);
    SqliteStatement find(db_, "SELECT id FROM keys WHERE parent = ?1 AND name_fold = ?2");
    find.Bind(1, id).Bind(2, folded);
    const int result = find.Step();
    if (result == SQLITE_ROW) {
      id = find.Integer(0);
      continue;
    }
    if (result != SQLITE_DONE) {
      return Fail(SystemErrorFromSqlite(result), std::optional<int64_t>());
    }
    if (!create) {
      return Fail(SystemError::FileNotFound, std::optional<int64_t>());
    }
    SqliteStatement insert(db_, "INSERT INTO keys(parent, name, name_fold) VALUES(?1, ?2, ?3)");
    insert.Bind(1, id).Bind(2, name).Bind(3, folded);
    if (!Run(insert)) {
      return std::nullopt;
    }
    id = sqlite3_last_insert_rowid(db_);
  }
  return id;
}

bool PosixRegistry::OpenKey(RootKey root, const std::string &key, bool create) {
  // A lookup that creates nothing needs no transaction.
  if (!create) {
    return FindKey(root, key, false).has_value();
  }
  if (!Begin()) {
    return false;
  }
  if (!FindKey(root, key, true)) {
    Rollback();
    return false;
  }
  return Commit();
}

bool PosixRegistry::KeyExists(RootKey root, const std::string &key) {
  return FindKey(root, key, false).has_value();
}

bool PosixRegistry::DeleteKey(RootKey root, const std::string &key) {
  // An empty path would name the root itself, which cannot be deleted.
  if (SplitKeyPath(key).empty()) {
    return Fail(SystemError::AccessDenied, false);
  }
  if (!Begin()) {
    return false;
  }
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    Rollback();
    return false;
  }
  // Both statements find the subtree through the keys rows, so the values must go first; once the
  // keys were deleted, the values statement would reach only the top key.
  SqliteStatement values(db_, "WITH RECURSIVE tree(id) AS ("
                              " SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree"
                              " ON keys.parent = tree.id)"
                              " DELETE FROM key_values WHERE key_id IN tree");
  values.Bind(1, *id);
  SqliteStatement keys(db_, "WITH RECURSIVE tree(id) AS ("
                            " SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree"
                            " ON keys.parent = tree.id)"
                            " DELETE FROM keys WHERE id IN tree");
  keys.Bind(1, *id);
  if (!Run(values) || !Run(keys)) {
    Rollback();
    return false;
  }
  return Commit();
}

// On an error the list comes back empty, and only the last error tells it apart from an empty key.
std::vector<std::string> PosixRegistry::ListNames(const char *sql, int64_t id) {
  std::vector<std::string> names;
  SqliteStatement list(db_, sql);
  list.Bind(1, id);
  int result;
  while ((result = list.Step()) == SQLITE_ROW) {
    names.push_back(list.Text(0));
  }
  if (result != SQLITE_DONE) {
    SetLastSystemError(SystemErrorFromSqlite(result));
    names.clear();
  }
  return names;
}

std::vector<std::string> PosixRegistry::GetKeyNames(RootKey root, const std::string &key) {
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    return {};
  }
  // Ordering by id gives creation order.
  return ListNames("SELECT name FROM keys WHERE parent = ?1 ORDER BY id", *id);
}

std::vector<std::string> PosixRegistry::GetValueNames(RootKey root, const std::string &key) {
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    return {};
  }
  // A value written again keeps its row, so the row order is the order of
  // first writes.
  return ListNames("SELECT name FROM key_values WHERE key_id = ?1 ORDER BY rowid", *id);
}

bool PosixRegistry::ValueExists(RootKey root, const std::string &key, const std::string &name) {
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    return false;
  }
  SqliteStatement find(db_, "SELECT 1 FROM key_values WHERE key_id = ?1 AND name_fold = ?2");
  find.Bind(1, *id).Bind(2, FoldCase(name));
  const int result = find.Step();
  if (result == SQLITE_ROW) {
    return true;
  }
  return Fail(result == SQLITE_DONE ? SystemError::FileNotFound : SystemErrorFromSqlite(result),
              false);
}

bool PosixRegistry::DeleteValue(RootKey root, const std::string &key, const std::string &name) {
  if (!Begin()) {
    return false;
  }
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    Rollback();
    return false;
  }
  SqliteStatement remove(db_, "DELETE FROM key_values WHERE key_id = ?1 AND name_fold = ?2");
  remove.Bind(1, *id).Bind(2, FoldCase(name));
  if (!Run(remove)) {
    Rollback();
    return false;
  }
  // No deleted row means the value was absent.
  if (sqlite3_changes(db_) == 0) {
    Rollback();
    return Fail(SystemError::FileNotFound, false);
  }
  return Commit();
}

bool PosixRegistry::WriteValue(RootKey root, const std::string &key, const std::string &name,
                               int type, const std::string *text, int32_t integer) {
  if (!Begin()) {
    return false;
  }
  const std::optional<int64_t> id = FindKey(root, key, true);
  if (!id) {
    Rollback();
    return false;
  }
  // A value written again keeps the case of its first name.
  SqliteStatement write(
      db_, "INSERT INTO key_values(key_id, name, name_fold, type, text_value, int_value)"
           " VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
           " ON CONFLICT(key_id, name_fold) DO UPDATE SET type = excluded.type,"
           " text_value = excluded.text_value, int_value = excluded.int_value");
  write.Bind(1, *id).Bind(2, name).Bind(3, FoldCase(name)).Bind(4, int64_t{type});
  if (text != nullptr) {
    // The column of the other type is set to NULL, so a value that changes type keeps no stale
    // data.
    write.Bind(5, *text).BindNull(6);
  } else {
    write.BindNull(5).Bind(6, int64_t{integer});
  }
  if (!Run(write)) {
    Rollback();
    return false;
  }
  return Commit();
}

bool PosixRegistry::WriteString(RootKey root, const std::string &key, const std::string &name,
                                const std::string &value) {
  return WriteValue(root, key, name, StringType, &value, 0);
}

bool PosixRegistry::WriteInteger(RootKey root, const std::string &key, const std::string &name,
                                 int32_t value) {
  return WriteValue(root, key, name, IntegerType, nullptr, value);
}

std::optional<std::string> PosixRegistry::ReadString(RootKey root, const std::string &key,
                                                     const std::string &name) {
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    return std::nullopt;
  }
  SqliteStatement read(
      db_, "SELECT type, text_value FROM key_values WHERE key_id = ?1 AND name_fold = ?2");
  read.Bind(1, *id).Bind(2, FoldCase(name));
  const int result = read.Step();
  if (result != SQLITE_ROW) {
    return Fail(result == SQLITE_DONE ? SystemError::FileNotFound : SystemErrorFromSqlite(result),
                std::optional<std::string>());
  }
  // A value that holds the other type is refused, not converted.
  if (read.Integer(0) != StringType) {
    return Fail(InvalidData, std::optional<std::string>());
  }
  return read.Text(1);
}

std::optional<int32_t> PosixRegistry::ReadInteger(RootKey root, const std::string &key,
                                                  const std::string &name) {
  const std::optional<int64_t> id = FindKey(root, key, false);
  if (!id) {
    return std::nullopt;
  }
  SqliteStatement read(
      db_, "SELECT type, int_value FROM key_values WHERE key_id = ?1 AND name_fold = ?2");
  read.Bind(1, *id).Bind(2, FoldCase(name));
  const int result = read.Step();
  if (result != SQLITE_ROW) {
    return Fail(result == SQLITE_DONE ? SystemError::FileNotFound : SystemErrorFromSqlite(result),
                std::optional<int32_t>());
  }
  if (read.Integer(0) != IntegerType) {
    return Fail(InvalidData, std::optional<int32_t>());
  }
  // Only WriteInteger stores int_value, from an int32_t, so the cast loses nothing.
  return static_cast<int32_t>(read.Integer(1));
}

} // namespace kindrel
