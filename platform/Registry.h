#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

enum class RootKey { LocalMachine, CurrentUser };

// The registry port: keys below two roots, holding string and integer values.
// Key paths use backslashes ("SOFTWARE\Fennwick\Settings"); key and value
// names compare without regard to letter case and keep the case they were
// created with. Each write is applied at once and survives the process,
// unless it is made inside a group.
class Registry {
public:
  virtual ~Registry() = default;

  // Opens a key; with create, makes it and its missing parents first.
  // False when the key does not exist (and create is false) or on failure.
  virtual bool OpenKey(RootKey root, const std::string &key, bool create) = 0;
  virtual bool KeyExists(RootKey root, const std::string &key) = 0;
  // Deletes the key with all its subkeys and values.
  virtual bool DeleteKey(RootKey root, const std::string &key) = 0;
  // Names of the direct subkeys, in creation order.
  virtual std::vector<std::string> GetKeyNames(RootKey root, const std::string &key) = 0;

  // Names of the key's values, in the order they were first written.
  virtual std::vector<std::string> GetValueNames(RootKey root, const std::string &key) = 0;
  virtual bool ValueExists(RootKey root, const std::string &key, const std::string &name) = 0;
  virtual bool DeleteValue(RootKey root, const std::string &key, const std::string &name) = 0;
  // Writing a value creates the key when missing and replaces a value of the
  // same name whatever its type.
  virtual bool WriteString(RootKey root, const std::string &key, const std::string &name,
                           const std::string &value) = 0;
  virtual bool WriteInteger(RootKey root, const std::string &key, const std::string &name,
                            int32_t value) = 0;
  // Empty when the value is missing or holds the other type.
  virtual std::optional<std::string> ReadString(RootKey root, const std::string &key,
                                                const std::string &name) = 0;
  virtual std::optional<int32_t> ReadInteger(RootKey root, const std::string &key,
                                             const std::string &name) = 0;

  // The writes between BeginGroup and CommitGroup reach the disk together at
  // CommitGroup: a record of many values costs one sync, and an interrupted
  // run leaves none of it. Each write still reports its own result, and one
  // that fails leaves the group's others in place; reads see the group's
  // writes at once, other processes only after the commit. CommitGroup is
  // false when the group was not kept. Groups do not nest; keep them short,
  // as other writers wait for them.
  virtual bool BeginGroup() = 0;
  virtual bool CommitGroup() = 0;
};

} // namespace kindrel
