// Settings edits of a large data file through the installer, against reading
// and writing the same file as often with plain stdio, in the same run.
#include "BenchInstall.h"
#include "actions/info/TVxModDescriptionData.h"
#include "actions/text/TVxActionGTASettings.h"
#include "actions/text/TVxActionReplaseString.h"
#include "engine/PackageWriter.h"

#include "platform/posix/PosixFileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

constexpr int RecordCount = 100;
constexpr size_t FileSize = 2 << 20;

std::string Key(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "CAR%05d", n);
  return key;
}

struct TextWorkspace {
  fs::path root = fs::temp_directory_path() / "kindrel-text-bench";
  fs::path installer = root / "bench.run";
  fs::path missInstaller = root / "miss.run"; // keys no line begins with
  std::string handling;                       // about 2 MiB of handling lines, CR LF
  int lineCount = 0;

  TextWorkspace() {
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string values =
        "\t1900.0\t4529.9\t2.0\t0.0\t0.0\t-0.10\t75\t0.67\t0.80\t0.52\t4\t140.0"
        "\t18.0\t23.0\tR\tP\t4.5\t0.60\t0\t30.0\t0.7\t0.06\t0.0\t0.35\t-0.30"
        "\t0.5\t0.0\t0.26\t0.6\t20000\t40000000\t10200000\t0\t1\t0\r\n";
    while (handling.size() < FileSize)
      handling += Key(lineCount++) + values;

    // The edited lines are spread over the whole file.
    WriteInstaller(installer, "CAR");
    WriteInstaller(missInstaller, "BUS");
  }

  void WriteInstaller(const fs::path &path, const std::string &prefix) const {
    PackageWriter writer;
    PackageBody v1;
    v1.U8(1).U32(8).U32(1).U32(2).Text("", 1024).U8(1).Text("Bench", 1024).U32(0);
    writer.AddInfoRecord(1, v1);
    PackageBody n6;
    n6.U32(RecordCount);
    for (int i = 0; i < RecordCount; ++i)
      n6.Text("data\\handling.cfg", 1024)
          .U8(0)
          .Text(prefix + Key(i * (lineCount / RecordCount)).substr(3), 1024)
          .Text("1800.0 4300.0 2.0", 1024);
    writer.AddStepRecord(6, n6);
    PackageBody image;
    image.Bytes(std::string(1 << 20, 'i'));
    writer.Write(path.string(), image);
  }
  ~TextWorkspace() { fs::remove_all(root); }

  fs::path FreshGame() const {
    const fs::path game = root / "game";
    fs::remove_all(game);
    fs::create_directories(game / "data");
    std::ofstream(game / "gta_sa.exe") << "game";
    std::ofstream(game / "data" / "handling.cfg", std::ios::binary)
        .write(handling.data(), std::streamsize(handling.size()));
    return game;
  }
};

const TextWorkspace &TheTextWorkspace() {
  static TextWorkspace workspace;
  return workspace;
}

// Installs of a settings step over a fresh copy of the file, each expected
// to write `undoRecords` undo records.
void RunSettingsInstalls(benchmark::State &state, const fs::path &installer, int64_t undoRecords) {
  const TextWorkspace &w = TheTextWorkspace();
  PosixFileSystem files;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path game = w.FreshGame();
    state.ResumeTiming();
    if (InstallWithUninstaller(files, installer.string(), game.string()) != undoRecords)
      state.SkipWithError("the install failed or wrote other undo records");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * RecordCount * int64_t(w.handling.size()));
}

// 100 records, each loading the file, replacing its line and writing the
// file back, with an uninstaller written alongside.
void BM_SettingsInstall100Records(benchmark::State &state) {
  RunSettingsInstalls(state, TheTextWorkspace().installer, RecordCount);
}

// 100 records whose keys begin no line: each reads the file and writes
// nothing but its notice.
void BM_SettingsNoMatch100Records(benchmark::State &state) {
  RunSettingsInstalls(state, TheTextWorkspace().missInstaller, 0);
}

// The same file read whole as often with plain stdio, and written back
// when `write`.
void PlainRounds(benchmark::State &state, bool write) {
  const TextWorkspace &w = TheTextWorkspace();
  std::string buffer(w.handling.size(), '\0');
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = w.FreshGame() / "data" / "handling.cfg";
    state.ResumeTiming();
    for (int i = 0; i < RecordCount; ++i) {
      std::FILE *in = std::fopen(file.c_str(), "rb");
      const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
      benchmark::DoNotOptimize(n);
      std::fclose(in);
      if (!write)
        continue;
      std::FILE *out = std::fopen(file.c_str(), "wb");
      std::fwrite(buffer.data(), 1, n, out);
      std::fclose(out);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * RecordCount * int64_t(w.handling.size()));
}

void BM_PlainRead100Times(benchmark::State &state) {
  PlainRounds(state, false);
}

void BM_PlainReadWrite100Times(benchmark::State &state) {
  PlainRounds(state, true);
}

// A string edit that inserts a line after every line of the 2 MiB file: the
// case where inserting into the list in place would be quadratic.
void BM_FindStringInsertAfterEveryLine(benchmark::State &state) {
  const TextWorkspace &w = TheTextWorkspace();
  const std::vector<std::string> lines = TextCodec::SplitLines(w.handling);
  TVxActionReplaseString action;
  for (auto _ : state) {
    action.FileLines = lines;
    action.FindString("CAR", "; checked", TSearchType::stStartsWith, TReplaseType::rtInsertAfter,
                      true);
    benchmark::DoNotOptimize(action.FileLines.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.handling.size()));
}

BENCHMARK(BM_SettingsInstall100Records)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainReadWrite100Times)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SettingsNoMatch100Records)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainRead100Times)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FindStringInsertAfterEveryLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
} // namespace kindrel
