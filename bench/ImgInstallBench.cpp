// An archive step that adds 20 entries of 256 KiB to a San Andreas archive
// of 16,000 entries, through the manager with an uninstaller written, against
// writing the same 5 MiB with plain writes (what `dd bs=256K count=20` does),
// in the same process and run. The archive's data is sparse: only its header
// and directory hold bytes, so archives of 64 MiB and 1 GiB differ in their
// data size alone.
#include "actions/archives/ImgFastHash.h"
#include "actions/archives/TVxActionGTAInstallSA.h"
#include "engine/PackageWriter.h"
#include "engine/TVxActionManager.h"

#include "platform/posix/PosixFileSystem.h"

#include "BenchInstall.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace kindrel {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t EntryCount = 16000;
constexpr int ItemCount = 20;
constexpr size_t ItemSize = 256 << 10;
constexpr uint32_t Sector = 2048;

void Put32(std::vector<uint8_t> &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

struct ArchiveWorkspace {
  fs::path root = fs::temp_directory_path() / "kindrel-img-bench";
  fs::path installer = root / "bench.run";
  fs::path game = root / "game";
  fs::path archive = game / "models" / "gta3.img";
  fs::path raw = root / "raw.bin";
  fs::path journal = root / "journal.bin";
  std::vector<uint8_t> head; // header and directory as built
  uint64_t length = 0;
  std::vector<char> data = std::vector<char>(ItemSize * ItemCount);

  explicit ArchiveWorkspace(uint64_t archiveSize) {
    fs::remove_all(root);
    fs::create_directories(game / "models");
    fs::create_directories(game / "Fennwick");
    std::ofstream(game / "gta_sa.exe") << "game";
    std::mt19937 random(11);
    for (char &c : data)
      c = char(random());

    // Header, directory, then the entries spread evenly over the rest.
    const uint32_t firstSector = uint32_t((8 + 32 * uint64_t(EntryCount) + Sector - 1) / Sector);
    const uint32_t each = uint32_t((archiveSize / Sector - firstSector) / EntryCount);
    head.assign(size_t(firstSector) * Sector, 0);
    std::memcpy(head.data(), "VER2", 4);
    Put32(head, 4, EntryCount);
    for (uint32_t i = 0; i < EntryCount; ++i) {
      const size_t at = 8 + size_t(i) * 32;
      Put32(head, at, firstSector + i * each);
      Put32(head, at + 4, each);
      const std::string name = "entry" + std::to_string(i) + ".dff";
      std::memcpy(head.data() + at + 8, name.data(), name.size());
    }
    length = uint64_t(firstSector + EntryCount * each) * Sector;

    PackageWriter writer;
    PackageBody n3;
    n3.U32(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
      n3.Text("models\\gta3.img", 1024).Text("bench" + std::to_string(i) + ".dff", 100);
      n3.U32(uint32_t(ItemSize)).Bytes(data.data() + size_t(i) * ItemSize, ItemSize);
    }
    writer.AddStepRecord(3, n3);
    PackageBody image;
    image.Bytes(std::string(64 << 10, 'i'));
    writer.Write(installer.string(), image);
    Reset();
  }
  ~ArchiveWorkspace() { fs::remove_all(root); }

  // The archive as built, and no uninstaller.
  void Reset() const {
    const int fd = ::open(archive.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0 || ::pwrite(fd, head.data(), head.size(), 0) != ssize_t(head.size()) ||
        ::ftruncate(fd, off_t(length)) != 0)
      throw std::runtime_error("cannot reset the archive");
    ::close(fd);
    fs::remove(game / "Fennwick" / "Uninstall bench.run");
  }
};

void BM_ImgInstall20x256KiB(benchmark::State &state) {
  const uint64_t archiveSize = uint64_t(state.range(0)) << 20;
  ArchiveWorkspace workspace(archiveSize);
  PosixFileSystem files;
  for (auto _ : state) {
    state.PauseTiming();
    workspace.Reset();
    state.ResumeTiming();
    if (InstallWithUninstaller(files, workspace.installer.string(), workspace.game.string()) < 0)
      state.SkipWithError("the install failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ItemSize) * ItemCount);
  state.counters["archive_MiB"] = double(archiveSize >> 20);
}
BENCHMARK(BM_ImgInstall20x256KiB)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same bytes written as dd writes them: 20 writes of 256 KiB into a
// file. Emptying the file from the last round is not timed, as resetting the
// archive is not.
void BM_RawWrite20x256KiB(benchmark::State &state) {
  ArchiveWorkspace workspace(64 << 20);
  ::close(::open(workspace.raw.c_str(), O_CREAT | O_WRONLY, 0644));
  for (auto _ : state) {
    state.PauseTiming();
    fs::resize_file(workspace.raw, 0);
    state.ResumeTiming();
    const int fd = ::open(workspace.raw.c_str(), O_CREAT | O_WRONLY, 0644);
    for (int i = 0; i < ItemCount; ++i) {
      if (::write(fd, workspace.data.data() + size_t(i) * ItemSize, ItemSize) != ssize_t(ItemSize))
        state.SkipWithError("write failed");
    }
    ::close(fd);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ItemSize) * ItemCount);
}
BENCHMARK(BM_RawWrite20x256KiB)->Unit(benchmark::kMillisecond);

// What any add that keeps an undo journal and a digest must do at least:
// one small record made durable before the first change, then each item read
// from the installer, hashed and written. Not an install: the floor the
// archive action is measured against, next to the plain writes.
void BM_ReadHashWrite20x256KiB(benchmark::State &state) {
  ArchiveWorkspace workspace(64 << 20);
  ::close(::open(workspace.raw.c_str(), O_CREAT | O_WRONLY, 0644));
  const int package = ::open(workspace.installer.c_str(), O_RDONLY);
  const int journal = ::open(workspace.journal.c_str(), O_CREAT | O_WRONLY | O_APPEND, 0644);
  std::vector<char> buffer(ItemSize);
  const char record[64] = {};
  uint64_t digest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::resize_file(workspace.raw, 0);
    fs::resize_file(workspace.journal, 0);
    state.ResumeTiming();
    const int fd = ::open(workspace.raw.c_str(), O_CREAT | O_WRONLY, 0644);
    if (::write(journal, record, sizeof record) != ssize_t(sizeof record) || ::fdatasync(journal))
      state.SkipWithError("journal failed");
    ImgFastHash hash;
    for (int i = 0; i < ItemCount; ++i) {
      const off_t at = off_t(i) * off_t(ItemSize);
      if (::pread(package, buffer.data(), ItemSize, at) != ssize_t(ItemSize))
        state.SkipWithError("read failed");
      hash.Update(reinterpret_cast<const uint8_t *>(buffer.data()), ItemSize);
      if (::pwrite(fd, buffer.data(), ItemSize, at) != ssize_t(ItemSize))
        state.SkipWithError("write failed");
    }
    digest ^= hash.Value();
    ::close(fd);
  }
  benchmark::DoNotOptimize(digest);
  ::close(package);
  ::close(journal);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ItemSize) * ItemCount);
}
BENCHMARK(BM_ReadHashWrite20x256KiB)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kindrel
