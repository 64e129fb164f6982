// What the POSIX adapter foretells of a change, held against the change
// itself: the dry run trusts the forecast, so it must be the call's own
// answer, code for code.
#include "platform/posix/PosixFileSystem.h"

#include "Unprivileged.h"
#include "platform/SystemError.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace kindrel {
namespace {

// The owner the whole tree is given when an unprivileged case runs under root.
constexpr uid_t Nobody = 65534;

// One forecast-against-call case. The unprivileged flag only takes effect when the test runs as
// root; otherwise the case runs as the current user.
struct Case {
  const char *name;
  PathChange change;
  std::string path; // relative to the test's folder
  // Bends the tree after it was given to "nobody".
  std::function<void(const TempDir &)> arrange;
  bool unprivileged;
  uint32_t code; // what both must say
};

// The call the dry run stands in for, for each kind of change.
uint32_t RealCall(PosixFileSystem &files, PathChange change, const std::string &path) {
  SetLastSystemError(SystemError::Success);
  bool done = false;
  // A Write is modelled by Create, which makes the file anew. A Chmod is modelled by setting
  // Normal attributes.
  switch (change) {
  case PathChange::Write:
    done = files.Create(path, ShareMode::ReadWrite) != nullptr;
    break;
  case PathChange::Remove:
    done = files.DeleteFile(path);
    break;
  case PathChange::MakeFolder:
    done = files.ForceDirectories(path);
    break;
  case PathChange::Chmod:
    done = files.SetAttributes(path, FileAttributes::Normal);
    break;
  }
  // Success is returned as SystemError::Success, so the result compares directly with Refusal's
  // code.
  return done ? SystemError::Success : LastSystemError();
}

void Chmod(const TempDir &dir, const std::string &relative, mode_t mode) {
  ASSERT_EQ(::chmod(dir.PathOf(relative).c_str(), mode), 0) << relative;
}

void Link(const TempDir &dir, const std::string &relative, const std::string &second) {
  ASSERT_EQ(::link(dir.PathOf(relative).c_str(), dir.PathOf(second).c_str()), 0) << relative;
}

// Acts only under root, since only root may give a file to uid 0. lchown changes a link itself
// rather than its target.
void GiveToRoot(const TempDir &dir, const std::string &relative) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::lchown(dir.PathOf(relative).c_str(), 0, 0), 0) << relative;
  }
}

TEST(PosixFileSystemRefusal, TheForecastIsTheCallsOwnAnswer) {
  // 256 bytes, one more than the usual 255-byte limit on a name.
  const std::string longName(256, 'n');
  const Case cases[] = {
      {"a folder where a file goes", PathChange::Write, "game/data", nullptr, false, 5},
      {"a new file", PathChange::Write, "game/data/new.dat", nullptr, true, 0},
      {"a name longer than an entry may be", PathChange::Write, "game/data/" + longName, nullptr,
       false, 206},
      {"a file where a folder goes", PathChange::Write, "game/data/a.dat/new.dat", nullptr, false,
       3},
      {"a link", PathChange::Write, "game/data/link.dat", nullptr, false, 5},
      {"a new file in a read-only folder", PathChange::Write, "game/data/new.dat",
       [](const TempDir &dir) { Chmod(dir, "game/data", 0555); }, true, 5},
      {"a read-only file", PathChange::Write, "game/data/a.dat",
       [](const TempDir &dir) { Chmod(dir, "game/data/a.dat", 0444); }, true, 5},
      {"a writable file in a read-only folder", PathChange::Write, "game/data/a.dat",
       [](const TempDir &dir) { Chmod(dir, "game/data", 0555); }, true, 0},
      // A file with another name is written anew, which its folder must let.
      {"a file with another name", PathChange::Write, "game/data/a.dat",
       [](const TempDir &dir) { Link(dir, "game/data/a.dat", "second.dat"); }, true, 0},
      {"a file with another name in a read-only folder", PathChange::Write, "game/data/a.dat",
       [](const TempDir &dir) {
         Link(dir, "game/data/a.dat", "second.dat");
         Chmod(dir, "game/data", 0555);
       },
       true, 5},
      {"a file in a read-only folder removed", PathChange::Remove, "game/data/a.dat",
       [](const TempDir &dir) { Chmod(dir, "game/data", 0555); }, true, 5},
      {"a file removed", PathChange::Remove, "game/data/a.dat", nullptr, true, 0},
      {"another's file in a sticky folder removed", PathChange::Remove, "game/data/a.dat",
       [](const TempDir &dir) {
         GiveToRoot(dir, "game/data/a.dat");
         GiveToRoot(dir, "game/data");
         Chmod(dir, "game/data", 01777);
       },
       true, 5},
      {"a folder where a file is removed", PathChange::Remove, "game/data", nullptr, false, 5},
      {"nothing removed", PathChange::Remove, "game/data/none.dat", nullptr, false, 2},
      {"a folder where a file is", PathChange::MakeFolder, "game/data/a.dat", nullptr, false, 183},
      {"a folder that is there", PathChange::MakeFolder, "game/data", nullptr, true, 0},
      {"a folder in a read-only folder", PathChange::MakeFolder, "game/data/sub",
       [](const TempDir &dir) { Chmod(dir, "game/data", 0555); }, true, 5},
      {"a folder with a long name", PathChange::MakeFolder, "game/" + longName, nullptr, false,
       206},
      {"another's file", PathChange::Chmod, "game/data/a.dat",
       [](const TempDir &dir) { GiveToRoot(dir, "game/data/a.dat"); }, true, 5},
      {"its owner's read-only file", PathChange::Chmod, "game/data/a.dat",
       [](const TempDir &dir) { Chmod(dir, "game/data/a.dat", 0444); }, true, 0},
      {"a link's bits", PathChange::Chmod, "game/data/link.dat", nullptr, false, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.WriteFile("game/data/a.dat", "a");
    dir.WriteFile("outside.dat", "o");
    ASSERT_EQ(
        ::symlink(dir.PathOf("outside.dat").c_str(), dir.PathOf("game/data/link.dat").c_str()), 0);
    // Root bypasses permission bits. So under root the tree is handed to Nobody and both sides run
    // through RunUnprivileged; as an ordinary user both sides run directly.
    const bool unprivileged = c.unprivileged && ::geteuid() == 0;
    if (unprivileged) {
      // The folder and every entry below it change owner, links included through lchown.
      ASSERT_EQ(::chown(dir.Path().c_str(), Nobody, Nobody), 0);
      for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        ASSERT_EQ(::lchown(entry.path().c_str(), Nobody, Nobody), 0);
    }
    // Arranged after the ownership change, so its chmods and handovers to root are the last word.
    if (c.arrange)
      c.arrange(dir);
    const std::string path = dir.PathOf(c.path);
    const auto run = [&](const std::function<int()> &body) {
      return unprivileged ? RunUnprivileged(body) : body();
    };
    // The forecast and the real call go through the same run helper, so both are made as the same
    // user on the same tree.
    const int foretold = run([&] {
      PosixFileSystem files;
      return int(files.Refusal(path, c.change));
    });
    // Asking must leave the tree alone, or the real call would meet a different state.
    EXPECT_TRUE(std::filesystem::exists(dir.PathOf("game/data/a.dat"))) << "asking changes nothing";
    const int real = run([&] {
      PosixFileSystem files;
      return int(RealCall(files, c.change, path));
    });
    EXPECT_EQ(foretold, real);
    // Pins the shared answer, so a forecast and a call that agree on a wrong result still fail.
    EXPECT_EQ(real, int(c.code)) << "the case no longer tests what it says";
  }
}

// Folders the caller is about to make count as made: the nearest one that
// exists must take entries, and each name must fit.
TEST(PosixFileSystemRefusal, MissingFoldersAboveAreTakenAsMade) {
  TempDir dir;
  dir.MakeFolder("game");
  PosixFileSystem files;
  // Two missing levels are taken as made. The nearest existing folder, game, takes entries, so the
  // answer is zero.
  EXPECT_EQ(files.Refusal(dir.PathOf("game/new/deeper/x.dat"), PathChange::Write), 0u);
  // A missing component that is over the name limit is refused even though it does not exist yet.
  EXPECT_EQ(
      files.Refusal(dir.PathOf("game/new/" + std::string(256, 'n') + "/x.dat"), PathChange::Write),
      SystemError::FilenameTooLong);
  dir.WriteFile("game/file", "f");
  // A file where a folder should be cannot be descended into.
  EXPECT_EQ(files.Refusal(dir.PathOf("game/file/new/x.dat"), PathChange::Write),
            SystemError::PathNotFound);
  // Under root only: the temporary folder is opened for traversal and game is made read-only, so
  // the nearest existing folder refuses new entries.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.PathOf("game").c_str(), 0555), 0);
    const std::string path = dir.PathOf("game/new/x.dat");
    EXPECT_EQ(RunUnprivileged([&] {
                PosixFileSystem other;
                return int(other.Refusal(path, PathChange::Write));
              }),
              5);
  }
}

} // namespace
} // namespace kindrel
