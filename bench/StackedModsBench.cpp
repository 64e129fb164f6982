// Installing and removing a mod on top of others that change the same files
// and the same settings line, against the same with no other mod in the
// folder: what the ledger costs as mods pile up. Also the removal of the
// lowest mod from under the others, which hands its records up.
#include "BenchInstall.h"

#include "engine/PackageWriter.h"

#include "platform/posix/PosixFileSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

constexpr int ModCount = 10;
constexpr size_t FileSize = 256 << 10;

struct StackWorkspace {
  fs::path root = fs::temp_directory_path() / "kindrel-stack-bench";
  fs::path game = root / "game";

  StackWorkspace() {
    fs::remove_all(root);
    fs::create_directories(root);
    std::mt19937 random(5);
    std::string bytes(FileSize, '\0');
    for (int k = 0; k < ModCount; ++k) {
      PackageWriter writer;
      PackageBody v1;
      v1.U8(1).U32(8).U32(uint32_t(k + 1)).U32(2).Text("", 1024).U8(1);
      v1.Text("Stacked " + std::to_string(k), 1024).U32(0);
      writer.AddInfoRecord(1, v1);
      // Two files every mod writes, two of its own.
      const std::string names[] = {"shared0", "shared1", "own" + std::to_string(k) + "a",
                                   "own" + std::to_string(k) + "b"};
      PackageBody n1;
      n1.U32(4);
      for (const std::string &name : names) {
        for (char &c : bytes)
          c = char(random());
        n1.Text("models\\" + name, 1024).U32(FileSize).Bytes(bytes);
      }
      writer.AddStepRecord(1, n1);
      // The settings line every vehicle mod sets.
      PackageBody n6;
      n6.U32(1).Text("data\\handling.cfg", 1024).U8(0).Text("OCEANIC", 1024);
      n6.Text("1900.0 " + std::to_string(k), 1024);
      writer.AddStepRecord(6, n6);
      PackageBody image;
      image.Bytes(std::string(1 << 20, 'i'));
      writer.Write(Installer(k).string(), image);
    }
  }
  ~StackWorkspace() { fs::remove_all(root); }

  fs::path Installer(int k) const { return root / ("stacked" + std::to_string(k) + ".run"); }
  std::string Uninstaller(int k) const {
    return (game / "Fennwick" / ("Uninstall stacked" + std::to_string(k) + ".run")).string();
  }

  void FreshGame() const {
    fs::remove_all(game);
    fs::create_directories(game / "models");
    fs::create_directories(game / "data");
    std::ofstream(game / "gta_sa.exe") << "game";
    std::ofstream(game / "data" / "handling.cfg")
        << "; handling\r\nLANDSTAL 1700.0 5008.3\r\nOCEANIC 1900.0 4529.9\r\n";
    // The shared files are the game's own, so that the first mod saves
    // as many originals as the tenth.
    for (const char *name : {"shared0", "shared1"})
      std::ofstream(game / "models" / name, std::ios::binary) << std::string(FileSize, 'o');
  }
};

const StackWorkspace &TheWorkspace() {
  static StackWorkspace workspace;
  return workspace;
}

bool Remove(FileSystem &files, const std::string &uninstaller, const std::string &game) {
  BenchDialogs dialogs;
  BenchProcesses processes;
  InstallStart start(files, dialogs, processes, stderr);
  if (!start.Load(uninstaller))
    return false;
  TVxActionManager &manager = start.Manager();
  manager.AutoInstall = true;
  manager.GamePath(game);
  return start.Run() == InstallStart::Outcome::Finished;
}

// state.range(0) mods are installed first; the measured mod goes on top of
// them and comes off again.
void BM_InstallAndRemoveOnTop(benchmark::State &state) {
  const StackWorkspace &w = TheWorkspace();
  PosixFileSystem files;
  const int below = int(state.range(0));
  const std::string game = w.game.string() + "/";
  for (auto _ : state) {
    state.PauseTiming();
    w.FreshGame();
    for (int k = 0; k < below; ++k)
      if (InstallWithUninstaller(files, w.Installer(k).string(), game) < 0)
        state.SkipWithError("an install below failed");
    state.ResumeTiming();
    if (InstallWithUninstaller(files, w.Installer(below).string(), game) < 0 ||
        !Remove(files, w.Uninstaller(below), game))
      state.SkipWithError("the measured mod did not install and come off");
  }
}
BENCHMARK(BM_InstallAndRemoveOnTop)
    ->Arg(0)
    ->Arg(ModCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// The lowest of ModCount mods comes off from under the rest.
void BM_RemoveFromUnder(benchmark::State &state) {
  const StackWorkspace &w = TheWorkspace();
  PosixFileSystem files;
  const std::string game = w.game.string() + "/";
  for (auto _ : state) {
    state.PauseTiming();
    w.FreshGame();
    for (int k = 0; k < ModCount; ++k)
      if (InstallWithUninstaller(files, w.Installer(k).string(), game) < 0)
        state.SkipWithError("an install failed");
    state.ResumeTiming();
    if (!Remove(files, w.Uninstaller(0), game))
      state.SkipWithError("the lowest mod did not come off");
  }
}
BENCHMARK(BM_RemoveFromUnder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
} // namespace kindrel
