/*
 * Checks PosixRegistry::GetValueNames. A missing key and the other root give empty lists, and
 * values are listed in the order of their first write. Writing "B" after "b" keeps the first
 * spelling and place, and a subkey's values are left out. Deleting "a" removes "A", because names
 * match in any case.
 */
#include "platform/posix/PosixRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(PosixRegistryValueNames, ListsValuesInTheOrderOfTheirFirstWrite) {
  TempDir dir;
  PosixRegistry registry(dir.PathOf("registry.sqlite3"));
  const RootKey root = RootKey::LocalMachine;
  EXPECT_EQ(registry.GetValueNames(root, "SOFTWARE\\Missing"), std::vector<std::string>{});
  registry.WriteString(root, "SOFTWARE\\Key", "b", "1");
  registry.WriteInteger(root, "SOFTWARE\\Key", "A", 2);
  registry.WriteString(root, "SOFTWARE\\Key\\Sub", "below", "x");
  registry.WriteString(root, "SOFTWARE\\Key", "B", "rewritten"); // keeps its place and name
  registry.WriteString(root, "SOFTWARE\\Key", "c", "3");
  EXPECT_EQ(registry.GetValueNames(root, "software\\key"),
            (std::vector<std::string>{"b", "A", "c"}));
  registry.DeleteValue(root, "SOFTWARE\\Key", "a");
  EXPECT_EQ(registry.GetValueNames(root, "SOFTWARE\\Key"), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(registry.GetValueNames(RootKey::CurrentUser, "SOFTWARE\\Key"),
            std::vector<std::string>{});
}

} // namespace
} // namespace kindrel
