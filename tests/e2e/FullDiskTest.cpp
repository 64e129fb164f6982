// A game folder on a file system that runs out of space during the install
// (a small tmpfs the test mounts): the run fails, says so, and leaves the
// folder as it was, with no stray file; with room made, the same installer
// installs and its uninstaller removes the mod.
#include "LinkedFolderMod.h"
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

constexpr size_t Mib = 1024 * 1024;

struct Shortage {
  const char *what;
  size_t replaced; // bytes of the game file the mod replaces
  size_t added;    // bytes of the file the mod adds
  // Free bytes left before the install, beyond the uninstaller's program
  // image.
  size_t left;
};

void PrintTo(const Shortage &shortage, std::ostream *os) {
  *os << shortage.what;
}

const Shortage Cases[] = {
    // The original goes into the uninstaller before the mod's file is
    // written: the uninstaller is what does not fit.
    {"the uninstaller's copy of a replaced file", 3 * Mib, 4096, Mib},
    // The uninstaller fits; the mod's own file then does not.
    {"the file the mod adds", 4096, 3 * Mib, Mib},
};

class FullDisk : public testing::TestWithParam<Shortage> {
protected:
  // False when this machine does not let the test mount one.
  bool Mount(uint64_t size) {
    disk = dir.PathOf("disk");
    fs::create_directories(disk);
    const std::string options = "size=" + std::to_string(size);
    mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted;
  }
  void TearDown() override {
    if (mounted)
      ::umount2(disk.c_str(), MNT_DETACH);
  }

  ChildProcess Run(const std::vector<std::string> &argv) {
    return ChildProcess::Run(
        argv,
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}, {"LC_ALL", "C"}});
  }
  static uint64_t Free(const std::string &path) {
    struct statvfs vfs {};
    return ::statvfs(path.c_str(), &vfs) == 0 ? uint64_t(vfs.f_bavail) * vfs.f_frsize : 0;
  }
  // Takes space with a file beside the game folder until free bytes are
  // left.
  void LeaveFree(uint64_t free) {
    const uint64_t now = Free(disk);
    ASSERT_GT(now, free);
    std::FILE *filler = std::fopen((disk + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(64 * 1024, 'f');
    for (uint64_t left = now - free; left > 0;) {
      const size_t n = size_t(std::min<uint64_t>(left, block.size()));
      ASSERT_EQ(std::fwrite(block.data(), 1, n, filler), n);
      left -= n;
    }
    ASSERT_EQ(std::fclose(filler), 0);
  }

  TempDir dir;
  std::string disk;
  bool mounted = false;
};

TEST_P(FullDisk, LeavesTheFolderAsItWas) {
  const Shortage &c = GetParam();
  dir.WriteFile("mod/files/old.dat", "old.dat of the mod");
  dir.WriteFile("mod/files/new.dat", std::string(c.added, 'n'));
  dir.WriteFile("mod/manifest.json", R"({
    "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
              "default_path": "", "publish": 1, "title": "Big"}],
    "steps": [{"id": "N1", "files": [{"path": "data/old.dat", "source": "files/old.dat"},
                                     {"path": "data/new.dat", "source": "files/new.dat"}]}]})");
  ASSERT_EQ(Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
                 dir.PathOf("mod/mod.run")})
                .exitCode,
            0);
  // The uninstaller carries the program image the installer carries.
  const ChildProcess inspect =
      Run({KINDREL_PACK_PROGRAM, "inspect", "--json", dir.PathOf("mod/mod.run")});
  ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
  const uint64_t image = nlohmann::json::parse(inspect.out).at("package_offset").get<uint64_t>();
  if (!Mount(2 * image + 16 * Mib))
    GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
  const std::string game = disk + "/game";
  ASSERT_EQ(Run({KINDREL_PACK_PROGRAM, "sample-game", game}).exitCode, 0);
  MarkGameFolder(game);
  dir.WriteFile("disk/game/data/old.dat", std::string(c.replaced, 'o'));
  LeaveFree(image + c.left);
  const auto before = dir.Snapshot("disk/game");
  const auto foldersBefore = dir.Folders("disk/game");

  const ChildProcess install = Run({dir.PathOf("mod/mod.run"), "--unattended", "--game-dir", game});
  EXPECT_NE(install.exitCode, 0) << install.out << install.err;
  EXPECT_NE(install.err.find("Out of disk space!"), std::string::npos) << install.err;
  EXPECT_EQ(dir.Snapshot("disk/game"), before);
  EXPECT_EQ(dir.Folders("disk/game"), foldersBefore) << "no stray folder is left";

  // With room made, the same installer installs, and the removal gives the
  // folder back.
  fs::remove(disk + "/filler");
  const ChildProcess again = Run({dir.PathOf("mod/mod.run"), "--unattended", "--game-dir", game});
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(dir.ReadFile("disk/game/data/new.dat"), std::string(c.added, 'n'));
  const ChildProcess removal = Run({game + "/Fennwick/Uninstall mod.run", "--unattended"});
  ASSERT_EQ(removal.exitCode, 0) << removal.out << removal.err;
  EXPECT_EQ(dir.Snapshot("disk/game"), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Shortage> &info) {
                           return CaseName(info.param.what);
                         });

} // namespace
} // namespace kindrel
