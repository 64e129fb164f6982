// Shortcuts, pages and private folders of the POSIX shell, checked with the
// tools desktops use: desktop-file-validate for the entries and GLib's
// launcher (gio launch) to start them.
#include "platform/posix/PosixShell.h"

#include "ScopedEnv.h"
#include "platform/SystemError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeXdgOpen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace kindrel {
namespace {

// Waits for a file a started program writes; empty after a long while.
std::string WaitForFile(const TempDir &dir, const std::string &relative) {
  // Polls every 10 ms for up to 30 seconds, because a program started through gio runs apart from
  // the test and writes its file later. If the file never appears, the empty result fails the
  // caller's comparison instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!dir.Exists(relative) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return dir.Exists(relative) ? dir.ReadFile(relative) : std::string();
}

// Requires desktop-file-validate to exit with 0 and print nothing, so warnings and hints fail the
// test just as errors do.
void ExpectValid(const std::string &entry) {
  const ChildProcess check = ChildProcess::Run({"/usr/bin/desktop-file-validate", entry});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "") << "warnings or hints";
}

// Masking with 07777 keeps only the permission bits. A failed stat gives 0, which fails any mode
// check instead of reading garbage.
mode_t Mode(const std::string &path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Members are constructed in declaration order. dir comes first so its PathOf can feed the
// ScopedEnv initializers, and shell comes last so it is built with HOME, the XDG folders and
// TMPDIR already pointing into dir.
class PosixShellShortcuts : public testing::Test {
protected:
  TempDir dir;
  ScopedEnv home{"HOME", dir.PathOf("home")};
  ScopedEnv data{"XDG_DATA_HOME", dir.PathOf("data")};
  ScopedEnv config{"XDG_CONFIG_HOME", dir.PathOf("config")};
  ScopedEnv temp{"TMPDIR", dir.PathOf("tmp")};
  PosixShell shell;
};

// Only a .url or .lnk ending, in any case, becomes .desktop. A backslash in the folder part is
// left as it is, and a name that merely is "lnk" or has another ending comes back unchanged.
TEST_F(PosixShellShortcuts, WindowsShortcutNamesBecomeDesktopEntries) {
  const struct {
    const char *path, *file;
  } cases[] = {
      {"/a/Fennwick.url", "/a/Fennwick.desktop"},
      {"/a/Fennwick.URL", "/a/Fennwick.desktop"},
      {"/a/b\\Uninstall mod.lnk", "/a/b\\Uninstall mod.desktop"},
      {"/a/readme.txt", "/a/readme.txt"},
      {"/a/lnk", "/a/lnk"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(shell.ShortcutFile(c.path), c.file) << c.path;
}

TEST_F(PosixShellShortcuts, ALauncherStartsItsProgramWithEveryArgumentIntact) {
  // Blanks, quotes, a dollar, a percent and a backslash: each would change
  // the command if the entry's quoting were wrong.
  const std::string folder = "games/My Game (1)/Fennwick";
  dir.WriteFile(folder + "/Uninstall mod 1.run",
                "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + dir.PathOf("started") + "'\n");
  ASSERT_EQ(::chmod(dir.PathOf(folder + "/Uninstall mod 1.run").c_str(), 0755), 0);
  ShellLink link;
  // The target mixes a POSIX prefix with backslash separators. The launch below still reaches the
  // script written under folder, so backslashes act as separators.
  link.Target = dir.PathOf("games/My Game (1)") + "\\Fennwick\\Uninstall mod 1.run";
  link.WorkingFolder = dir.PathOf(folder) + "/";
  link.Arguments = {"a b", "it's \"quoted\"", "$HOME", "100%", "back\\slash", "semi;colon"};
  link.IconPath = link.Target;
  // The menu path ends in backslash-separated folders that do not exist yet. The Exists check
  // below shows CreateShellLink turned them into real folders under data/applications.
  const std::string menu = dir.PathOf("data/applications/") + "Fennwick\\GTA San Andreas(2)\\";

  ASSERT_TRUE(shell.CreateShellLink(menu + "Uninstall mod 1.lnk", link));
  const std::string entry =
      dir.PathOf("data/applications/Fennwick/GTA San Andreas(2)/Uninstall mod 1.desktop");
  ASSERT_TRUE(dir.Exists("data/applications/Fennwick/GTA San Andreas(2)/Uninstall mod 1.desktop"));
  // The entry must be executable, 0755.
  EXPECT_EQ(Mode(entry), 0755u);
  const std::string text =
      dir.ReadFile("data/applications/Fennwick/GTA San Andreas(2)/Uninstall mod 1.desktop");
  EXPECT_NE(text.find("\nName=Uninstall mod 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=application-x-executable\n"), std::string::npos) << text;
  ExpectValid(entry);

  // The script prints $PWD and then one argument per line. Any quoting slip in the Exec line would
  // split, join or expand an argument and change this output.
  const ChildProcess launch = ChildProcess::Run({"/usr/bin/gio", "launch", entry});
  ASSERT_EQ(launch.exitCode, 0) << launch.err;
  EXPECT_EQ(WaitForFile(dir, "started"), dir.PathOf(folder) +
                                             "\na b\nit's \"quoted\"\n$HOME\n100%\n"
                                             "back\\slash\nsemi;colon\n");
}

// Whether every byte of the file is part of a UTF-8 sequence, as iconv
// reads it.
bool IsUtf8(const std::string &path) {
  // Converting UTF-8 to UTF-8 makes iconv exit nonzero on any invalid sequence, and the converted
  // text goes to /dev/null.
  const ChildProcess check =
      ChildProcess::Run({"/usr/bin/iconv", "-f", "UTF-8", "-t", "UTF-8", "-o", "/dev/null", path});
  return check.exitCode == 0;
}

TEST_F(PosixShellShortcuts, ALauncherInAFolderOfAnyNameStaysUtf8AndStarts) {
  // Folder names a player's disk may hold: GLib cannot find a program whose
  // path has a '%', and an entry must be UTF-8 whatever bytes a name has.
  const struct {
    const char *name;
    std::string folder;
  } cases[] = {
      {"percent", "My 100% Game"},
      {"two percents and a field code", "Game %f %%u"},
      {"a Latin-1 byte", "Spiel f\xfcr mich"},
      {"a cut UTF-8 sequence", "Game \xd0"},
      {"a quote beside a stray byte", "it's \xff"},
      {"UTF-8 as it should be", "Игра"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "games/" + c.folder + "/Fennwick";
    const std::string program = dir.PathOf(folder) + "/Uninstall " + c.folder + ".run";
    // The folder is made first, because fopen below creates no folders.
    dir.MakeFolder(folder);
    {
      std::FILE *file = std::fopen(program.c_str(), "w");
      ASSERT_NE(file, nullptr);
      // Written aside and moved in: the test reads it as soon as it is there.
      std::fprintf(file,
                   "#!/bin/sh\nprintf '%%s\\n' \"$PWD\" \"$@\" > '%s.part'\nmv '%s.part' '%s'\n",
                   dir.PathOf("started").c_str(), dir.PathOf("started").c_str(),
                   dir.PathOf("started").c_str());
      std::fclose(file);
    }
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    ShellLink link;
    link.Target = program;
    link.WorkingFolder = dir.PathOf(folder) + "/";
    // The game folder argument carries the case's odd bytes and percent signs, and "50%" checks
    // that a percent is not taken as a field code.
    link.Arguments = {"--game-dir", dir.PathOf("games/" + c.folder), "50%"};
    link.IconPath = program;
    // The menu entry is named after the mod, stray bytes and all.
    const std::string name = "data/applications/Uninstall " + c.folder;
    const std::string entry = dir.PathOf(name + ".desktop");
    ASSERT_TRUE(shell.CreateShellLink(dir.PathOf(name + ".lnk"), link));
    const std::string text = dir.ReadFile(name + ".desktop");
    EXPECT_TRUE(IsUtf8(entry)) << text;
    ExpectValid(entry);

    // The output of the previous case is removed, so WaitForFile waits for this launch instead of
    // returning stale text.
    if (dir.Exists("started"))
      std::remove(dir.PathOf("started").c_str());
    const ChildProcess launch = ChildProcess::Run({"/usr/bin/gio", "launch", entry});
    ASSERT_EQ(launch.exitCode, 0) << launch.err << text;
    // The expected output holds the folder's original bytes, so the launched command must pass
    // them through unchanged even though the entry text is UTF-8.
    EXPECT_EQ(WaitForFile(dir, "started"),
              dir.PathOf(folder) + "\n--game-dir\n" + dir.PathOf("games/" + c.folder) + "\n50%\n")
        << text;
  }
}

TEST_F(PosixShellShortcuts, ALauncherOfAProgramThatIsGoneIsHidden) {
  ShellLink link;
  // The target's folder is never made, yet CreateShellLink still succeeds and writes the entry.
  link.Target = dir.PathOf("gone/Uninstall.run");
  ASSERT_TRUE(shell.CreateShellLink(dir.PathOf("menu/Uninstall.lnk"), link));
  // GLib, like the menus, will not start an entry whose TryExec is missing.
  const ChildProcess launch =
      ChildProcess::Run({"/usr/bin/gio", "launch", dir.PathOf("menu/Uninstall.desktop")});
  EXPECT_NE(launch.exitCode, 0);
}

TEST_F(PosixShellShortcuts, AnInternetShortcutOpensItsAddressAndReplacesAReadOnlyFile) {
  FakeXdgOpen xdgOpen(dir);
  // A space, an ampersand, a dollar, a semicolon and an already escaped %20 must all reach
  // xdg-open unchanged as one argument.
  const std::string url = "https://example.org/a b/?q=1&x=$y;z%20w";
  dir.WriteFile("home/Desktop/Fennwick.desktop", "old");
  // A read-only file already holds the entry's name. WriteInternetShortcut must replace it, and
  // the result is 0755.
  ASSERT_EQ(::chmod(dir.PathOf("home/Desktop/Fennwick.desktop").c_str(), 0444), 0);

  ASSERT_TRUE(shell.WriteInternetShortcut(dir.PathOf("home/Desktop/") + "Fennwick.url", url));
  const std::string entry = dir.PathOf("home/Desktop/Fennwick.desktop");
  EXPECT_EQ(Mode(entry), 0755u);
  EXPECT_NE(dir.ReadFile("home/Desktop/Fennwick.desktop").find("\nName=Fennwick\n"),
            std::string::npos);
  // Exactly one file remains in the Desktop folder, so no file used on the way to the entry is
  // left behind.
  EXPECT_EQ(dir.Snapshot("home/Desktop").size(), 1u) << "no temporary file is left";
  ExpectValid(entry);

  const ChildProcess launch = ChildProcess::Run({"/usr/bin/gio", "launch", entry});
  ASSERT_EQ(launch.exitCode, 0) << launch.err;
  // The fake xdg-open records the argument lists it received; there is exactly one call, with the
  // address as its only argument.
  EXPECT_EQ(xdgOpen.Calls(1), (std::vector<std::vector<std::string>>{{url}}));
}

// With no Desktop folder the write fails with FileNotFound and does not create the folder. An
// address that starts with "--" fails with InvalidParameter and writes nothing.
TEST_F(PosixShellShortcuts, AnInternetShortcutNeedsItsFolderAndAnAddress) {
  SetLastSystemError(0);
  EXPECT_FALSE(shell.WriteInternetShortcut(dir.PathOf("home/Desktop/") + "Fennwick.url",
                                           "https://example.org/"));
  EXPECT_EQ(LastSystemError(), SystemError::FileNotFound);
  EXPECT_FALSE(dir.Exists("home/Desktop")) << "a desktop without a folder gets none";
  dir.MakeFolder("home/Desktop");
  EXPECT_FALSE(shell.WriteInternetShortcut(dir.PathOf("home/Desktop/") + "Fennwick.url", "--help"));
  EXPECT_EQ(LastSystemError(), SystemError::InvalidParameter);
  EXPECT_TRUE(dir.Snapshot("home/Desktop").empty());
}

TEST_F(PosixShellShortcuts, PagesAndFilesOpenThroughXdgOpenAsOneArgument) {
  FakeXdgOpen xdgOpen(dir);
  dir.WriteFile("tmp/kindrel-x/toolbar.exe", "MZ");
  EXPECT_TRUE(shell.OpenDocument("https://example.org/ru/user/%D0%98 x;y/"));
  // The path is given in other case with a backslash. The shell finds tmp/kindrel-x/toolbar.exe on
  // disk, and xdg-open receives that real spelling.
  EXPECT_TRUE(shell.OpenDocument(dir.PathOf("tmp/") + "KINDREL-X\\toolbar.exe"));
  SetLastSystemError(0);
  // An argument starting with "--" is refused with InvalidParameter and never reaches xdg-open.
  EXPECT_FALSE(shell.OpenDocument("--version"));
  EXPECT_EQ(LastSystemError(), SystemError::InvalidParameter);
  // Exactly two calls reach xdg-open, each with a single argument; the refused "--version" adds
  // none.
  EXPECT_EQ(xdgOpen.Calls(2),
            (std::vector<std::vector<std::string>>{{dir.PathOf("tmp/kindrel-x/toolbar.exe")},
                                                   {"https://example.org/ru/user/%D0%98 x;y/"}}));
}

TEST_F(PosixShellShortcuts, PrivateTemporaryFoldersAreNewAndOnlyTheUsers) {
  // TMPDIR points here, and the shell does not make it, as the empty result for a missing TMPDIR
  // below shows.
  dir.MakeFolder("tmp");
  const std::string first = shell.CreatePrivateTempFolder();
  const std::string second = shell.CreatePrivateTempFolder();
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  // rfind at position 0 is a prefix test: the new folder lies in TMPDIR and its name begins with
  // kindrel-.
  EXPECT_EQ(first.rfind(dir.PathOf("tmp/kindrel-"), 0), 0u) << first;
  EXPECT_EQ(first.back(), '/');
  // 0700 means only the owner may read, write or enter the folder.
  EXPECT_EQ(Mode(first), 0700u);

  ScopedEnv missing("TMPDIR", dir.PathOf("no-such-folder"));
  EXPECT_EQ(shell.CreatePrivateTempFolder(), "");
}

} // namespace
} // namespace kindrel
