#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kindrel {

// The registry kept in one SQLite file. Every write runs in a transaction of
// its own (a savepoint inside a group's transaction), so it is on disk when
// the call returns and a failing write leaves nothing behind; several
// processes may share the file. Failures return
// false/empty and set the thread's last system error (2 for a missing key or
// value). One thread at a time per object.
class PosixRegistry : public Registry {
public:
  // Opens or creates the store at path, creating its folder first. When that
  // fails every call fails.
  explicit PosixRegistry(const std::string &path);
  ~PosixRegistry() override;
  PosixRegistry(const PosixRegistry &) = delete;
  PosixRegistry &operator=(const PosixRegistry &) = delete;

  // $KINDREL_REGISTRY when set, else $XDG_CONFIG_HOME/kindrel/registry.sqlite3
  // ($XDG_CONFIG_HOME defaults to ~/.config).
  static std::string DefaultPath();

  // The root itself ("" or only backslashes) always exists and cannot be
  // deleted.
  bool OpenKey(RootKey root, const std::string &key, bool create) override;
  bool KeyExists(RootKey root, const std::string &key) override;
  bool DeleteKey(RootKey root, const std::string &key) override;
  std::vector<std::string> GetKeyNames(RootKey root, const std::string &key) override;

  std::vector<std::string> GetValueNames(RootKey root, const std::string &key) override;
  bool ValueExists(RootKey root, const std::string &key, const std::string &name) override;
  bool DeleteValue(RootKey root, const std::string &key, const std::string &name) override;
  bool WriteString(RootKey root, const std::string &key, const std::string &name,
                   const std::string &value) override;
  bool WriteInteger(RootKey root, const std::string &key, const std::string &name,
                    int32_t value) override;
  std::optional<std::string> ReadString(RootKey root, const std::string &key,
                                        const std::string &name) override;
  std::optional<int32_t> ReadInteger(RootKey root, const std::string &key,
                                     const std::string &name) override;
  bool BeginGroup() override;
  bool CommitGroup() override;

private:
  // The key's id, or empty when it is missing (and not created) or on failure.
  std::optional<int64_t> FindKey(RootKey root, const std::string &key, bool create);
  bool WriteValue(RootKey root, const std::string &key, const std::string &name, int type,
                  const std::string *text, int32_t integer);
  // The first column of a listing query's rows for one key id; empty, with
  // the error set, on failure.
  std::vector<std::string> ListNames(const char *sql, int64_t id);
  bool Begin();
  bool Commit();
  void Rollback();

  sqlite3 *db_ = nullptr;
  bool inGroup_ = false;
  // Why the store could not be opened; reported by every call then.
  uint32_t openError_ = 0;
};

} // namespace kindrel
