/*
 * Settings::Load reads its values from one key under the machine root. It keeps the built-in
 * default for any value that is absent or stored empty.
 */
#include "engine/Settings.h"

#include "platform/posix/PosixRegistry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(SettingsTest, StoredValuesReplaceTheDefaultsAndEmptyOnesDoNot) {
  TempDir dir;
  PosixRegistry registry(dir.PathOf("registry.sqlite3"));
  const Settings defaults = Settings::Load(registry);
  EXPECT_EQ(defaults.SiteUrl, "https://www.fennwick.com/");
  EXPECT_EQ(defaults.ToolbarPublisher, "Fennwick");
  EXPECT_EQ(defaults.ToolbarCaFile, "");

  registry.WriteString(RootKey::LocalMachine, Settings::Key, "SiteUrl", "http://127.0.0.1:8080/");
  registry.WriteString(RootKey::LocalMachine, Settings::Key, "ToolbarCaFile", "/etc/test-ca.pem");
  // Stored empty, so the default stays.
  registry.WriteString(RootKey::LocalMachine, Settings::Key, "ToolbarPublisher", "");
  const Settings stored = Settings::Load(registry);
  EXPECT_EQ(stored.SiteUrl, "http://127.0.0.1:8080/");
  EXPECT_EQ(stored.ToolbarCaFile, "/etc/test-ca.pem");
  EXPECT_EQ(stored.ToolbarPublisher, "Fennwick");
  // Never written, so both loads give the same default.
  EXPECT_EQ(stored.ToolbarId, defaults.ToolbarId);
}

} // namespace
} // namespace kindrel
