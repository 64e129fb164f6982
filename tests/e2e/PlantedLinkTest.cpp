// Symbolic links in the game folder, where the program writes its own files
// or the mod writes the game's: the real installer never writes through
// one, so nothing outside the folder changes, and the link stays a link.
#include "LinkedFolderMod.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

struct Planted {
  const char *what;
  const char *link;   // in the game folder
  const char *target; // outside it, under "outside/"; absent when dangling
  bool dangling;
  int exitCode; // 2: refused before any change; 1: rolled back
};

void PrintTo(const Planted &planted, std::ostream *os) {
  *os << planted.what;
}

const Planted Cases[] = {
    {"the folder's lock", "Fennwick/kindrel.lock", "lock", false, 2},
    {"the folder's lock, dangling", "Fennwick/kindrel.lock", "lock", true, 2},
    {"the text edit's scratch file", "data/handling.cfg.kindrel-edit", "edit", false, 1},
    {"the text edit's scratch file, dangling", "data/handling.cfg.kindrel-edit", "edit", true, 1},
    {"a file the mod adds, dangling", "data/x.txt", "x.txt", true, 1},
    {"a file the mod replaces", "data/x.txt", "x.txt", false, 1},
    // The removal would give back a file where the link was.
    {"a file the mod deletes", "data/gone.txt", "gone.txt", false, 1},
    {"the text file the mod edits", "data/handling.cfg", "handling.cfg", false, 1},
    {"the archive the mod adds to", "models/gta3.img", "gta3.img", false, 1},
};

class PlantedLink : public testing::TestWithParam<Planted> {
protected:
  ChildProcess Run(const std::vector<std::string> &argv) {
    return ChildProcess::Run(
        argv,
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}, {"LC_ALL", "C"}});
  }

  TempDir dir;
};

TEST_P(PlantedLink, IsNeverWrittenThrough) {
  const Planted &c = GetParam();
  MakeLinkedFolderAndMod(dir);

  // The outside file holds what the game's own file held, so that a write
  // through the link would find what it expects.
  const std::string link = dir.PathOf(std::string("game/") + c.link);
  const std::string target = dir.PathOf(std::string("outside/") + c.target);
  fs::create_directories(dir.PathOf("game/Fennwick"));
  fs::create_directories(dir.PathOf("outside"));
  if (!c.dangling)
    dir.WriteFile(std::string("outside/") + c.target,
                  fs::exists(link) ? dir.ReadFile(std::string("game/") + c.link) : "outside\n");
  fs::remove(link);
  fs::create_symlink(target, link);
  const auto outside = dir.Snapshot("outside");
  const auto before = dir.Snapshot("game");

  const ChildProcess run =
      Run({dir.PathOf("mod/mod.run"), "--unattended", "--game-dir", dir.PathOf("game")});
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  EXPECT_EQ(dir.Snapshot("outside"), outside) << "a file outside the folder changed";
  EXPECT_EQ(fs::exists(target), !c.dangling) << "the link's target was created";
  EXPECT_TRUE(fs::is_symlink(link)) << "the link is gone";
  auto after = dir.Snapshot("game");
  std::erase_if(after, [](const auto &file) { return file.first.starts_with("Fennwick/"); });
  auto expected = before;
  std::erase_if(expected, [](const auto &file) { return file.first.starts_with("Fennwick/"); });
  EXPECT_EQ(after, expected) << "the game folder is not as before";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLink, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Planted> &info) {
                           return CaseName(info.param.what);
                         });

} // namespace
} // namespace kindrel
