// Hashing 200 MiB, the size of a large installer, both ways the digest could
// be taken: SHA-256 (libcrypto) and XXH3-128 (libxxhash), over bytes in
// memory; and the installer's own check over a file of that size, as the
// install reads it (from the page cache, the file having just been run).
#include "engine/InstallerDigest.h"

#include "platform/posix/PosixFileSystem.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace kindrel {
namespace {

constexpr size_t InstallerSize = size_t(200) << 20;
constexpr size_t ChunkSize = 0x100000;

const std::vector<uint8_t> &Bytes() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> data(InstallerSize);
    std::mt19937_64 random(42);
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
      const uint64_t value = random();
      std::memcpy(data.data() + i, &value, 8);
    }
    return data;
  }();
  return bytes;
}

// Both in 1 MiB pieces, as a file is read.
void BM_Sha256_200MiB(benchmark::State &state) {
  const auto &bytes = Bytes();
  for (auto _ : state) {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    for (size_t at = 0; at < bytes.size(); at += ChunkSize)
      EVP_DigestUpdate(context, bytes.data() + at, std::min(ChunkSize, bytes.size() - at));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Sha256_200MiB)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Xxh3_128_200MiB(benchmark::State &state) {
  const auto &bytes = Bytes();
  for (auto _ : state) {
    InstallerDigest digest(0);
    for (size_t at = 0; at < bytes.size(); at += ChunkSize)
      digest.Update(bytes.data() + at, std::min(ChunkSize, bytes.size() - at));
    benchmark::DoNotOptimize(digest.Final());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Xxh3_128_200MiB)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_InstallerCheck_200MiBFile(benchmark::State &state) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "kindrel-digest-bench.run";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(Bytes().data()), std::streamsize(Bytes().size()));
  }
  PosixFileSystem files;
  for (auto _ : state) {
    InstallerDigest::Value value;
    if (!InstallerDigest::OfFile(files, path.string(), 1000, value))
      state.SkipWithError("the file could not be read");
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes().size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_InstallerCheck_200MiBFile)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
} // namespace kindrel
