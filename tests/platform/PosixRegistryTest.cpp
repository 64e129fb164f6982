/*
 * Tests PosixRegistry, a store of keys and typed values kept in the file at the path it is given,
 * by using it as callers would. The tests cover values that survive closing and reopening the file
 * and two instances on one file that see each other's writes. They also cover names matched
 * without regard to case while the first spelling is kept, roots that never share keys, and
 * deletion of whole subtrees. Further tests check the error codes left in LastSystemError, groups
 * of writes that other instances see only once the group is committed, and how DefaultPath picks a
 * path from the environment.
 */
#include "platform/posix/PosixRegistry.h"

#include "ScopedEnv.h"
#include "platform/SystemError.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <gtest/gtest.h>

namespace kindrel {
namespace {

using enum RootKey;

// Each test gets its own TempDir, so no two tests share a store. File() lies two folders deep, so
// constructing a registry must create those folders, as the Exists check in the first test shows.
class PosixRegistryTest : public ::testing::Test {
protected:
  // The folder does not exist yet: the registry makes it.
  std::string File() const { return dir.Path() + "config/kindrel/registry.sqlite3"; }

  // All paths in a test, including the blocker file in AStoreThatCannotBeOpenedFailsEveryCall, are
  // built from this folder's Path().
  TempDir dir;
};

TEST_F(PosixRegistryTest, ValuesSurviveReopeningTheFile) {
  {
    // The inner scope destroys this instance before reopening, so the reads at the end must come
    // from the file rather than from this object.
    PosixRegistry registry(File());
    EXPECT_TRUE(registry.WriteString(LocalMachine, "SOFTWARE\\Fennwick\\Settings", "SiteUrl",
                                     "http://example.org/"));
    EXPECT_TRUE(registry.WriteInteger(CurrentUser, "Fennwick", "Count", -42));
    // Create set to true makes a key with no values; it is still found after reopening, so a key
    // exists apart from any value.
    EXPECT_TRUE(registry.OpenKey(CurrentUser, "Fennwick\\Empty", true));
  }
  EXPECT_TRUE(dir.Exists("config/kindrel/registry.sqlite3"));
  PosixRegistry reopened(File());
  EXPECT_EQ(reopened.ReadString(LocalMachine, "SOFTWARE\\Fennwick\\Settings", "SiteUrl"),
            "http://example.org/");
  EXPECT_EQ(reopened.ReadInteger(CurrentUser, "Fennwick", "Count"), -42);
  EXPECT_TRUE(reopened.KeyExists(CurrentUser, "Fennwick\\Empty"));
}

TEST_F(PosixRegistryTest, WritesAreSeenAtOnceByAnotherInstance) {
  // Two instances stay open on one file at the same time; each write must be visible to the
  // other's very next read, in both directions.
  PosixRegistry writer(File());
  PosixRegistry reader(File());
  ASSERT_TRUE(writer.WriteString(CurrentUser, "Fennwick", "Last", "one"));
  EXPECT_EQ(reader.ReadString(CurrentUser, "Fennwick", "Last"), "one");
  ASSERT_TRUE(reader.WriteString(CurrentUser, "Fennwick", "Last", "two"));
  EXPECT_EQ(writer.ReadString(CurrentUser, "Fennwick", "Last"), "two");
}

TEST_F(PosixRegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  PosixRegistry registry(File());
  ASSERT_TRUE(registry.WriteString(LocalMachine, "Software\\Fennwick\\GTA San Andreas",
                                   "InstallPath", "C:\\Games\\"));
  // Cyrillic names are written so that case matching is checked beyond ASCII.
  ASSERT_TRUE(registry.WriteString(LocalMachine, "Software\\Папка", "Имя", "значение"));

  EXPECT_EQ(registry.ReadString(LocalMachine, "SOFTWARE\\fennwick\\gta san andreas", "INSTALLPATH"),
            "C:\\Games\\");
  EXPECT_EQ(registry.ReadString(LocalMachine, "software\\ПАПКА", "имя"), "значение");
  EXPECT_TRUE(
      registry.ValueExists(LocalMachine, "SOFTWARE\\FENNWICK\\GTA SAN ANDREAS", "installpath"));

  // Writing through other spellings replaces the value and adds no key.
  ASSERT_TRUE(registry.WriteString(LocalMachine, "SOFTWARE\\FENNWICK\\gta san andreas",
                                   "INSTALLPATH", "D:\\"));
  EXPECT_EQ(registry.ReadString(LocalMachine, "Software\\Fennwick\\GTA San Andreas", "InstallPath"),
            "D:\\");
  // Writing through the other spellings left only one subkey, and it is still listed under the
  // spelling of its first write.
  EXPECT_EQ(registry.GetKeyNames(LocalMachine, "software\\fennwick"),
            std::vector<std::string>{"GTA San Andreas"});
  // Fennwick before Папка is the order in which they were made, not a sorted order.
  EXPECT_EQ(registry.GetKeyNames(LocalMachine, "SOFTWARE"),
            (std::vector<std::string>{"Fennwick", "Папка"}));
}

// The same path under LocalMachine and CurrentUser names two unrelated keys, so a value written
// under one root is invisible under the other.
TEST_F(PosixRegistryTest, RootsAreSeparateTrees) {
  PosixRegistry registry(File());
  ASSERT_TRUE(registry.WriteInteger(LocalMachine, "Fennwick", "Value", 1));
  EXPECT_FALSE(registry.KeyExists(CurrentUser, "Fennwick"));
  EXPECT_EQ(registry.ReadInteger(CurrentUser, "Fennwick", "Value"), std::nullopt);
  ASSERT_TRUE(registry.WriteInteger(CurrentUser, "Fennwick", "Value", 2));
  EXPECT_EQ(registry.ReadInteger(LocalMachine, "Fennwick", "Value"), 1);
  EXPECT_EQ(registry.ReadInteger(CurrentUser, "Fennwick", "Value"), 2);
}

TEST_F(PosixRegistryTest, EmptyPathComponentsAreIgnored) {
  PosixRegistry registry(File());
  // The leading, doubled and trailing backslashes make empty components, which are dropped, so
  // this names the same key as "Fennwick\\Accounts".
  ASSERT_TRUE(registry.WriteString(CurrentUser, "\\Fennwick\\\\Accounts\\", "A", "x"));
  EXPECT_EQ(registry.ReadString(CurrentUser, "Fennwick\\Accounts", "A"), "x");
  EXPECT_EQ(registry.GetKeyNames(CurrentUser, "Fennwick"), std::vector<std::string>{"Accounts"});
  // The root itself always exists and holds keys and values.
  EXPECT_TRUE(registry.KeyExists(CurrentUser, ""));
  EXPECT_TRUE(registry.OpenKey(CurrentUser, "\\", false));
  EXPECT_EQ(registry.GetKeyNames(CurrentUser, ""), std::vector<std::string>{"Fennwick"});
  // The error is reset first, so the check after DeleteKey sees a code set by that call and not
  // one left over from an earlier call.
  SetLastSystemError(0);
  // "\\" reduces to the root itself. The root cannot be deleted, so the call fails with
  // AccessDenied and the keys under it stay.
  EXPECT_FALSE(registry.DeleteKey(CurrentUser, "\\"));
  EXPECT_EQ(LastSystemError(), SystemError::AccessDenied);
  EXPECT_TRUE(registry.KeyExists(CurrentUser, "Fennwick\\Accounts"));
}

TEST_F(PosixRegistryTest, DeleteKeyRemovesTheWholeSubtreeAndNothingElse) {
  PosixRegistry registry(File());
  ASSERT_TRUE(registry.WriteString(LocalMachine, "Mods\\Car\\Parts\\Wheel", "Size", "17"));
  ASSERT_TRUE(registry.WriteInteger(LocalMachine, "Mods\\Car", "Doors", 4));
  ASSERT_TRUE(registry.WriteInteger(LocalMachine, "Mods\\Boat", "Sails", 2));
  ASSERT_TRUE(registry.WriteInteger(LocalMachine, "Mods", "Total", 2));

  // A path spelled in other case deletes Mods\Car together with the nested Parts\Wheel. The
  // sibling Boat and the value on Mods are left alone.
  EXPECT_TRUE(registry.DeleteKey(LocalMachine, "MODS\\car"));

  EXPECT_FALSE(registry.KeyExists(LocalMachine, "Mods\\Car"));
  EXPECT_FALSE(registry.KeyExists(LocalMachine, "Mods\\Car\\Parts\\Wheel"));
  EXPECT_EQ(registry.ReadInteger(LocalMachine, "Mods\\Boat", "Sails"), 2);
  EXPECT_EQ(registry.ReadInteger(LocalMachine, "Mods", "Total"), 2);
  EXPECT_EQ(registry.GetKeyNames(LocalMachine, "Mods"), std::vector<std::string>{"Boat"});

  // Keys made again under the same names start empty.
  ASSERT_TRUE(registry.OpenKey(LocalMachine, "Mods\\Car\\Parts\\Wheel", true));
  EXPECT_FALSE(registry.ValueExists(LocalMachine, "Mods\\Car\\Parts\\Wheel", "Size"));
  EXPECT_FALSE(registry.ValueExists(LocalMachine, "Mods\\Car", "Doors"));

  SetLastSystemError(0);
  // Deleting a key that was never made fails and sets FileNotFound.
  EXPECT_FALSE(registry.DeleteKey(LocalMachine, "Mods\\Plane"));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
}

// The subkeys are made as Zeta, alpha, Mid, BETA. Opening list\ZETA again does not move it or
// change its spelling. Deleting alpha and making Alpha puts the new key last under its new
// spelling, giving Zeta, Mid, BETA, Alpha.
TEST_F(PosixRegistryTest, SubkeysAreListedInCreationOrder) {
  PosixRegistry registry(File());
  for (const char *name : {"Zeta", "alpha", "Mid", "BETA"}) {
    ASSERT_TRUE(registry.OpenKey(CurrentUser, std::string("List\\") + name, true));
  }
  ASSERT_TRUE(registry.OpenKey(CurrentUser, "List\\Zeta\\Grandchild", true));
  ASSERT_TRUE(registry.OpenKey(CurrentUser, "list\\ZETA", true)); // exists already
  ASSERT_TRUE(registry.DeleteKey(CurrentUser, "List\\alpha"));
  ASSERT_TRUE(registry.OpenKey(CurrentUser, "List\\Alpha", true));
  EXPECT_EQ(registry.GetKeyNames(CurrentUser, "LIST"),
            (std::vector<std::string>{"Zeta", "Mid", "BETA", "Alpha"}));
  SetLastSystemError(0);
  // Listing a missing key gives an empty list and sets FileNotFound, so the two outcomes can be
  // told apart only by the error code.
  EXPECT_TRUE(registry.GetKeyNames(CurrentUser, "Missing").empty());
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
}

// Values carry their type. Reading one as the other type gives nullopt rather than a conversion,
// so the string "123" is not read as an integer.
TEST_F(PosixRegistryTest, StringsAndIntegersAreKeptApart) {
  PosixRegistry registry(File());
  const std::string key = "Types";
  // INT32_MIN and INT32_MAX round-trip, so the whole signed 32-bit range is kept.
  ASSERT_TRUE(registry.WriteInteger(CurrentUser, key, "Number", INT32_MIN));
  ASSERT_TRUE(registry.WriteInteger(CurrentUser, key, "Max", INT32_MAX));
  ASSERT_TRUE(registry.WriteString(CurrentUser, key, "Text", "123"));
  // An empty string is a stored value: reading it gives "", not the nullopt of a missing value.
  ASSERT_TRUE(registry.WriteString(CurrentUser, key, "Empty", ""));

  EXPECT_EQ(registry.ReadInteger(CurrentUser, key, "Number"), INT32_MIN);
  EXPECT_EQ(registry.ReadInteger(CurrentUser, key, "Max"), INT32_MAX);
  EXPECT_EQ(registry.ReadString(CurrentUser, key, "Number"), std::nullopt);
  EXPECT_EQ(registry.ReadInteger(CurrentUser, key, "Text"), std::nullopt);
  EXPECT_EQ(registry.ReadString(CurrentUser, key, "Empty"), "");

  // A write replaces a value of the other type.
  ASSERT_TRUE(registry.WriteString(CurrentUser, key, "NUMBER", "now text"));
  EXPECT_EQ(registry.ReadString(CurrentUser, key, "Number"), "now text");
  EXPECT_EQ(registry.ReadInteger(CurrentUser, key, "Number"), std::nullopt);
}

TEST_F(PosixRegistryTest, MissingKeysAndValuesFailWithFileNotFound) {
  PosixRegistry registry(File());
  ASSERT_TRUE(registry.WriteString(CurrentUser, "Here", "Value", "v"));
  SetLastSystemError(0);
  // OpenKey without create fails with FileNotFound on a missing key, and a missing value reads as
  // nullopt.
  EXPECT_FALSE(registry.OpenKey(CurrentUser, "Here\\Not", false));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
  EXPECT_FALSE(registry.KeyExists(CurrentUser, "Here\\Not"));
  EXPECT_EQ(registry.ReadString(CurrentUser, "Here", "Other"), std::nullopt);
  SetLastSystemError(0);
  EXPECT_FALSE(registry.DeleteValue(CurrentUser, "Here", "Other"));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);

  // DeleteValue matches names in any case and removes only the value; the key it lived in stays.
  EXPECT_TRUE(registry.DeleteValue(CurrentUser, "HERE", "VALUE"));
  EXPECT_FALSE(registry.ValueExists(CurrentUser, "Here", "Value"));
  EXPECT_TRUE(registry.KeyExists(CurrentUser, "Here"));
}

// BeginGroup succeeds once and fails while a group is already open. Writes inside the group are
// seen by the writer at once but by the reader only after CommitGroup. A second CommitGroup fails
// because no group is open.
TEST_F(PosixRegistryTest, AGroupsWritesReachOtherInstancesTogetherAtItsCommit) {
  PosixRegistry writer(File());
  PosixRegistry reader(File());
  ASSERT_TRUE(writer.WriteString(CurrentUser, "Mods\\Old", "Name", "kept"));

  ASSERT_TRUE(writer.BeginGroup());
  EXPECT_FALSE(writer.BeginGroup());
  EXPECT_TRUE(writer.WriteString(CurrentUser, "Mods\\New", "Name", "one"));
  // A write that fails in the group takes only itself back.
  EXPECT_FALSE(writer.DeleteValue(CurrentUser, "Mods\\New", "Missing"));
  // Later writes still succeed and are committed, so the failed DeleteValue did not end the group.
  EXPECT_TRUE(writer.WriteInteger(CurrentUser, "Mods\\New", "Count", 2));
  EXPECT_TRUE(writer.DeleteKey(CurrentUser, "Mods\\Old"));
  EXPECT_EQ(writer.ReadString(CurrentUser, "Mods\\New", "Name"), "one");

  // Before the commit the reader still sees the state from before the group: New is missing and
  // Old still holds its value.
  EXPECT_FALSE(reader.KeyExists(CurrentUser, "Mods\\New"));
  EXPECT_EQ(reader.ReadString(CurrentUser, "Mods\\Old", "Name"), "kept");

  ASSERT_TRUE(writer.CommitGroup());
  EXPECT_FALSE(writer.CommitGroup());
  EXPECT_EQ(reader.ReadString(CurrentUser, "Mods\\New", "Name"), "one");
  EXPECT_EQ(reader.ReadInteger(CurrentUser, "Mods\\New", "Count"), 2);
  EXPECT_FALSE(reader.KeyExists(CurrentUser, "Mods\\Old"));

  // Writes after the group are each on their own again.
  ASSERT_TRUE(writer.WriteString(CurrentUser, "Mods\\New", "Name", "two"));
  EXPECT_EQ(reader.ReadString(CurrentUser, "Mods\\New", "Name"), "two");
}

// The instance is destroyed with its group still open. None of the group's writes reach the file,
// while the write made before BeginGroup stays.
TEST_F(PosixRegistryTest, AGroupThatIsNeverCommittedLeavesNothing) {
  {
    PosixRegistry registry(File());
    ASSERT_TRUE(registry.WriteString(CurrentUser, "Mods\\Old", "Name", "kept"));
    ASSERT_TRUE(registry.BeginGroup());
    ASSERT_TRUE(registry.WriteString(CurrentUser, "Mods\\New", "Name", "half"));
    ASSERT_TRUE(registry.DeleteKey(CurrentUser, "Mods\\Old"));
  }
  PosixRegistry reopened(File());
  EXPECT_FALSE(reopened.KeyExists(CurrentUser, "Mods\\New"));
  EXPECT_EQ(reopened.ReadString(CurrentUser, "Mods\\Old", "Name"), "kept");
}

TEST_F(PosixRegistryTest, NamesAndValuesAreStoredVerbatim) {
  PosixRegistry registry(File());
  // Quotes, semicolons and a comment marker go into a key name, a value name and a value; each
  // must read back exactly as given.
  const std::string odd = "it's \"quoted\"; DROP TABLE keys; --";
  ASSERT_TRUE(registry.WriteString(CurrentUser, "Odd\\" + odd, odd, odd));
  EXPECT_EQ(registry.ReadString(CurrentUser, "Odd\\" + odd, odd), odd);
  EXPECT_EQ(registry.GetKeyNames(CurrentUser, "Odd"), std::vector<std::string>{odd});
}

// A regular file stands where the store's folder should be, so the store cannot be made.
// Construction does not stop the test, and each later call fails: the write returns false with a
// nonzero error, KeyExists returns false and the read returns nullopt.
TEST_F(PosixRegistryTest, AStoreThatCannotBeOpenedFailsEveryCall) {
  dir.WriteFile("blocker", "a file where the folder should be");
  PosixRegistry registry(dir.Path() + "blocker/registry.sqlite3");
  SetLastSystemError(0);
  EXPECT_FALSE(registry.WriteString(CurrentUser, "Key", "Name", "v"));
  EXPECT_NE(LastSystemError(), 0u);
  EXPECT_FALSE(registry.KeyExists(CurrentUser, "Key"));
  EXPECT_EQ(registry.ReadString(CurrentUser, "Key", "Name"), std::nullopt);
}

// KINDREL_REGISTRY wins even when XDG_CONFIG_HOME is set. Otherwise an absolute XDG_CONFIG_HOME
// gets kindrel/registry.sqlite3 appended, without doubling its trailing slash. A relative or unset
// XDG_CONFIG_HOME falls back to HOME/.config.
TEST(PosixRegistryPathTest, DefaultPathFollowsTheEnvironment) {
  {
    ScopedEnv registry("KINDREL_REGISTRY", "/somewhere/test.sqlite3");
    ScopedEnv config("XDG_CONFIG_HOME", "/config");
    EXPECT_EQ(PosixRegistry::DefaultPath(), "/somewhere/test.sqlite3");
  }
  // With nullptr the variable is unset for the rest of the test, so the cases below never see the
  // override.
  ScopedEnv registry("KINDREL_REGISTRY", nullptr);
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/config/");
    EXPECT_EQ(PosixRegistry::DefaultPath(), "/config/kindrel/registry.sqlite3");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(PosixRegistry::DefaultPath(), "/home/player/.config/kindrel/registry.sqlite3");
  }
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(PosixRegistry::DefaultPath(), "/home/player/.config/kindrel/registry.sqlite3");
}

} // namespace
} // namespace kindrel
