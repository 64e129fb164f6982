// Files of the game folder with other names (hard links), one of them
// outside the folder: the real installer never writes one in place, so the
// outside name keeps its bytes, and the removal gives the folder back as it
// was.
#include "LinkedFolderMod.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

struct Linked {
  const char *what;
  const char *file; // in the game folder, with a second name under "outside/"
  int exitCode;     // 0: installed (then removed); 1: rolled back; 2: refused
};

void PrintTo(const Linked &linked, std::ostream *os) {
  *os << linked.what;
}

// Written anew (a replaced or edited file, the lock the run cannot open in
// place), a path gets a file of its own; the deleted one keeps its bytes
// under its other name; the archive is changed in place, which the program
// refuses for such a file.
const Linked Cases[] = {
    {"a file the mod replaces", "data/x.txt", 0},
    {"a file the mod deletes", "data/gone.txt", 0},
    {"the text file the mod edits", "data/handling.cfg", 0},
    {"the folder's lock", "Fennwick/kindrel.lock", 0},
    {"the archive the mod adds to", "models/gta3.img", 1},
};

class HardLink : public testing::TestWithParam<Linked> {
protected:
  ChildProcess Run(const std::vector<std::string> &argv) {
    return ChildProcess::Run(
        argv,
        {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}, {"LC_ALL", "C"}});
  }

  // The game folder without the program's own folder, whose uninstallers
  // and notes come and go.
  std::map<std::string, std::string> Game() const {
    auto game = dir.Snapshot("game");
    std::erase_if(game, [](const auto &file) { return file.first.starts_with("Fennwick/"); });
    return game;
  }

  TempDir dir;
};

TEST_P(HardLink, IsNeverWrittenInPlace) {
  const Linked &c = GetParam();
  MakeLinkedFolderAndMod(dir);
  dir.WriteFile("game/data/x.txt", "x.txt of the game\r\n");
  dir.WriteFile("game/Fennwick/kindrel.lock", "");

  const std::string file = dir.PathOf(std::string("game/") + c.file);
  const std::string other = dir.PathOf("outside/") + fs::path(c.file).filename().string();
  fs::create_directories(dir.PathOf("outside"));
  fs::create_hard_link(file, other);
  const auto outside = dir.Snapshot("outside");
  const auto before = Game();

  const ChildProcess install =
      Run({dir.PathOf("mod/mod.run"), "--unattended", "--game-dir", dir.PathOf("game")});
  ASSERT_EQ(install.exitCode, c.exitCode) << install.out << install.err;
  EXPECT_EQ(dir.Snapshot("outside"), outside) << "the outside name changed with the install";
  if (c.exitCode != 0) {
    EXPECT_NE(install.err.find(fs::path(c.file).filename().string()), std::string::npos)
        << "names the file: " << install.err;
    EXPECT_EQ(fs::hard_link_count(other), 2u) << "the refused file stays linked";
  } else {
    EXPECT_NE(Game(), before);
    const ChildProcess removal =
        Run({dir.PathOf("game/Fennwick/Uninstall mod.run"), "--unattended"});
    ASSERT_EQ(removal.exitCode, 0) << removal.out << removal.err;
    EXPECT_EQ(dir.Snapshot("outside"), outside) << "the outside name changed with the removal";
  }
  EXPECT_EQ(Game(), before) << "the game folder is not as before";
}

INSTANTIATE_TEST_SUITE_P(Cases, HardLink, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Linked> &info) {
                           return CaseName(info.param.what);
                         });

} // namespace
} // namespace kindrel
