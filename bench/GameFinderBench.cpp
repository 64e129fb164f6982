// The game finder over a home folder with 10,000 unrelated files in the
// places it searches and beside them, against a plain recursive listing of
// the same home in the same run.
#include "platform/posix/PosixGameFinder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

struct FinderHome {
  fs::path root = fs::temp_directory_path() / "kindrel-finder-bench";
  fs::path home = root / "home";

  // Files spread over folders of 100, under the given folder.
  void Fill(const fs::path &folder, int files) const {
    for (int i = 0; i < files; ++i) {
      const fs::path sub = folder / ("dir" + std::to_string(i / 100));
      if (i % 100 == 0)
        fs::create_directories(sub);
      std::ofstream(sub / ("file" + std::to_string(i) + ".dat")) << "x";
    }
  }

  FinderHome() {
    fs::remove_all(root);
    Fill(home / "Games" / "Various", 3000);
    Fill(home / ".wine/drive_c/Program Files/Apps", 3000);
    Fill(home / ".wine/drive_c/windows/system32", 2000);
    Fill(home / "Documents", 2000);
    const fs::path game = home / ".wine/drive_c/Program Files/Rockstar Games/GTA San Andreas";
    fs::create_directories(game);
    std::ofstream(game / "gta_sa.exe") << "MZ";
    fs::create_directories(home / ".steam/steam/steamapps");
    std::ofstream(home / ".steam/steam/steamapps/libraryfolders.vdf")
        << "\"libraryfolders\" { \"0\" { \"path\" \"" << (root / "library").string() << "\" } }";
    fs::create_directories(root / "library/steamapps/common/GTA San Andreas");
    std::ofstream(root / "library/steamapps/common/GTA San Andreas/gta-sa.exe") << "MZ";
  }
  ~FinderHome() { fs::remove_all(root); }
};

const FinderHome &Home() {
  static const FinderHome home;
  return home;
}

void BM_FindGames10kFiles(benchmark::State &state) {
  const FinderHome &home = Home();
  PosixGameFinder finder({home.home.string(), (home.home / ".local/share").string(), ""}, {});
  for (auto _ : state) {
    const GameFinder::Result result = finder.Find("gta_sa.exe", {"gta-sa.exe"});
    if (result.Games.size() != 2 || !result.Complete)
      state.SkipWithError("the finder missed a copy or ran out of time");
    benchmark::DoNotOptimize(result);
  }
}

// Every file of the home, listed once: what a search without places and
// bounds would cost at least.
void BM_ListWholeHome(benchmark::State &state) {
  const FinderHome &home = Home();
  for (auto _ : state) {
    size_t entries = 0;
    for (const auto &entry : fs::recursive_directory_iterator(home.home))
      entries += entry.is_regular_file() ? 1 : 0;
    benchmark::DoNotOptimize(entries);
  }
}

BENCHMARK(BM_FindGames10kFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWholeHome)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kindrel
