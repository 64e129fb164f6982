/*
 * Checks PosixShell's DeleteTree and GetSpecialFolder against real folders in a TempDir, with the
 * environment set through ScopedEnv. DeleteTree must find a backslash path in any case, remove
 * read-only files, and refuse missing paths, the root and an empty path. GetSpecialFolder must
 * follow HOME, the XDG variables, user-dirs.dirs, TMPDIR and WINEPREFIX, fall back to defaults
 * under HOME, and end each folder with a slash.
 */
#include "platform/posix/PosixShell.h"

#include "ScopedEnv.h"
#include "platform/SystemError.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kindrel {
namespace {

TEST(PosixShellTest, DeleteTreeRemovesANestedTreeFoundInAnyCase) {
  TempDir dir;
  dir.WriteFile("Game/Mods/Car/car.dff", "model");
  dir.WriteFile("Game/Mods/Car/Textures/car.txd", "textures");
  dir.WriteFile("Game/Mods/readme.txt", "read me");
  dir.MakeFolder("Game/Mods/Empty");
  // A read-only file inside the tree must not stop the deletion.
  ASSERT_EQ(::chmod(dir.PathOf("Game/Mods/readme.txt").c_str(), 0444), 0);
  dir.WriteFile("Game/gta_sa.exe", "MZ");

  PosixShell shell;
  // The path differs in case and uses backslashes, yet it reaches Game/Mods. The snapshot shows
  // that only the file beside Mods survives.
  EXPECT_TRUE(shell.DeleteTree(dir.Path() + "game\\MODS\\"));
  EXPECT_FALSE(dir.Exists("Game/Mods"));
  EXPECT_EQ(dir.Snapshot(), (std::map<std::string, std::string>{{"Game/gta_sa.exe", "MZ"}}));
}

TEST(PosixShellTest, DeleteTreeFailsOnAMissingFolderOrTheRoot) {
  TempDir dir;
  PosixShell shell;
  SetLastSystemError(0);
  EXPECT_FALSE(shell.DeleteTree(dir.Path() + "missing\\tree"));
  // A missing folder fails with PathNotFound.
  EXPECT_EQ(LastSystemError(), SystemError::PathNotFound);
  // Both "/" and "" are refused rather than deleted.
  EXPECT_FALSE(shell.DeleteTree("/"));
  EXPECT_FALSE(shell.DeleteTree(""));
}

TEST(PosixShellTest, SpecialFoldersFollowTheEnvironment) {
  TempDir dir;
  const std::string home = dir.Path() + "home";
  // $HOME must be expanded and the escaped quotes must be unescaped. The music line is never asked
  // for.
  dir.WriteFile("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                         "XDG_DOCUMENTS_DIR=\"/srv/docs/My \\\"Files\\\"\"\n"
                                         "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
  ScopedEnv homeVar("HOME", home);
  ScopedEnv config("XDG_CONFIG_HOME", dir.Path() + "config");
  // The trailing slash on XDG_DATA_HOME must not double in the result.
  ScopedEnv data("XDG_DATA_HOME", dir.Path() + "data/");
  ScopedEnv temp("TMPDIR", dir.Path() + "tmp");
  ScopedEnv wine("WINEPREFIX", dir.Path() + "prefix");

  PosixShell shell;
  const struct {
    SpecialFolder folder;
    std::string expected;
  } cases[] = {
      {SpecialFolder::Desktop, home + "/Schreibtisch/"},
      {SpecialFolder::Documents, "/srv/docs/My \"Files\"/"},
      {SpecialFolder::Favorites, dir.Path() + "data/applications/"},
      {SpecialFolder::CommonPrograms, dir.Path() + "data/applications/"},
      {SpecialFolder::Temp, dir.Path() + "tmp/"},
      {SpecialFolder::WindowsDrive, dir.Path() + "prefix/drive_c/"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(shell.GetSpecialFolder(c.folder), c.expected) << static_cast<int>(c.folder);
  }
  // Entries are written straight into it, so it must exist.
  EXPECT_TRUE(dir.Exists("data/applications"));
}

TEST(PosixShellTest, SpecialFoldersHaveDefaultsUnderHome) {
  TempDir dir;
  const std::string home = dir.Path() + "home";
  // HOME ends in a slash here, yet each expected folder has a single slash after home.
  ScopedEnv homeVar("HOME", home + "/");
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  ScopedEnv temp("TMPDIR", nullptr);
  ScopedEnv wine("WINEPREFIX", nullptr);

  PosixShell shell;
  const struct {
    SpecialFolder folder;
    std::string expected;
  } cases[] = {
      {SpecialFolder::Desktop, home + "/Desktop/"},
      {SpecialFolder::Documents, home + "/Documents/"},
      {SpecialFolder::Favorites, home + "/.local/share/applications/"},
      {SpecialFolder::CommonPrograms, home + "/.local/share/applications/"},
      {SpecialFolder::Temp, "/tmp/"},
      {SpecialFolder::WindowsDrive, home + "/.wine/drive_c/"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(shell.GetSpecialFolder(c.folder), c.expected) << static_cast<int>(c.folder);
  }
  // Nothing but the program's own places was made.
  EXPECT_EQ(dir.Folders("home"),
            (std::set<std::string>{".local", ".local/share", ".local/share/applications"}));
}

} // namespace
} // namespace kindrel
