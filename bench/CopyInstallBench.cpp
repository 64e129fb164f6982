// An install of files through the copy action against copying the same bytes
// with plain reads and writes, in the same process and run.
#include "BenchInstall.h"
#include "actions/files/TVxCopyAction.h"
#include "actions/info/TVxModDescriptionData.h"
#include "engine/PackageWriter.h"

#include "platform/posix/PosixFileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 16;
// 4 << 20 is 4 MiB per file, so one round moves 16 × 4 MiB = 64 MiB of mod data.
constexpr size_t FileSize = 4 << 20;

struct Workspace {
  fs::path root = fs::temp_directory_path() / "kindrel-copy-bench";
  fs::path installer = root / "bench.run";

  Workspace() {
    // Anything left in the folder from an earlier run is cleared before the mod files are made.
    fs::remove_all(root);
    fs::create_directories(root / "mod");
    // A fixed seed gives the same mod bytes in every run.
    std::mt19937 random(7);
    std::string bytes(FileSize, '\0');
    PackageWriter writer;
    PackageBody v1;
    v1.U8(1).U32(8).U32(1).U32(2).Text("", 1024).U8(1).Text("Bench", 1024).U32(0);
    writer.AddInfoRecord(1, v1);
    PackageBody n1;
    n1.U32(FileCount);
    for (int i = 0; i < FileCount; ++i) {
      for (char &c : bytes)
        c = char(random());
      // BM_PlainCopy copies these same source files, so both benchmarks move identical bytes.
      const fs::path source = root / "mod" / ("f" + std::to_string(i));
      std::ofstream(source, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
      n1.Text("models\\f" + std::to_string(i), 1024).U32(FileSize);
      n1.File(source.string());
    }
    writer.AddStepRecord(1, n1);
    PackageBody image;
    image.Bytes(std::string(1 << 20, 'i'));
    writer.Write(installer.string(), image);
  }
  // The destructor removes the mod files, the installer and the game folder.
  ~Workspace() { fs::remove_all(root); }

  // A game folder where every other file of the mod exists already.
  fs::path FreshGame() const {
    const fs::path game = root / "game";
    fs::remove_all(game);
    fs::create_directories(game / "models");
    std::ofstream(game / "gta_sa.exe") << "game";
    const std::string original(FileSize, 'o');
    // Only even indices, 0 through 14, get an original. That is 8 of the 16 files, the same 8 that
    // BM_PlainCopy copies aside before copying the mod in.
    for (int i = 0; i < FileCount; i += 2)
      std::ofstream(game / "models" / ("f" + std::to_string(i)), std::ios::binary)
          .write(original.data(), std::streamsize(original.size()));
    return game;
  }
};

// The function-local static builds the workspace once, on first use, and both benchmarks share it.
const Workspace &TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

// The caller's buffer is reused for every chunk. The loop ends when fread returns 0 at end of
// file.
void CopyFile(const fs::path &from, const fs::path &to, std::vector<char> &buffer) {
  std::FILE *in = std::fopen(from.c_str(), "rb");
  std::FILE *out = std::fopen(to.c_str(), "wb");
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
    std::fwrite(buffer.data(), 1, n, out);
  std::fclose(in);
  std::fclose(out);
}

void BM_InstallWithUninstaller(benchmark::State &state) {
  const Workspace &w = TheWorkspace();
  PosixFileSystem files;
  for (auto _ : state) {
    // Rebuilding the game folder is left out of the measured time.
    state.PauseTiming();
    const fs::path game = w.FreshGame();
    state.ResumeTiming();
    // A negative count means the installer did not load, or the run did not finish or was rolled
    // back.
    if (InstallWithUninstaller(files, w.installer.string(), game.string()) < 0)
      state.SkipWithError("install failed");
  }
  // Only the mod's bytes are counted, 64 MiB per iteration, not the originals copied aside.
  state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * FileSize);
}

// The same bytes moved by hand: originals aside, then the mod's files in.
void BM_PlainCopy(benchmark::State &state) {
  const Workspace &w = TheWorkspace();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path game = w.FreshGame();
    // The aside folder is emptied before timing resumes, so each round writes new files.
    fs::remove_all(w.root / "aside");
    fs::create_directories(w.root / "aside");
    state.ResumeTiming();
    for (int i = 0; i < FileCount; i += 2)
      CopyFile(game / "models" / ("f" + std::to_string(i)),
               w.root / "aside" / ("f" + std::to_string(i)), buffer);
    for (int i = 0; i < FileCount; ++i)
      CopyFile(w.root / "mod" / ("f" + std::to_string(i)),
               game / "models" / ("f" + std::to_string(i)), buffer);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * FileCount * FileSize);
}

BENCHMARK(BM_InstallWithUninstaller)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace kindrel

// This supplies main for the benchmarks registered above.
BENCHMARK_MAIN();
