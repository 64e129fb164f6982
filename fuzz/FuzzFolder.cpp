/*
 * Builds one temporary folder under /tmp for each fuzzing process, holding a canary file, the
 * installer that Installer writes and a game folder that ResetGame rebuilds. ResetGame calls
 * CheckOutside first, then wipes the game folder and rewrites the program files, a text data file
 * and a two-entry archive. CheckOutside aborts when the root holds any other name or when the
 * canary's bytes changed. The destructor removes the whole tree and ignores errors.
 */
#include "FuzzFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace kindrel {

namespace {

namespace fs = std::filesystem;

constexpr const char *Canary = "outside the game folder";

void Write(const fs::path &path, const std::string &bytes) {
  // Parent folders are created first, so nested paths such as data/handling.cfg can be written.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutU32(std::string &bytes, uint32_t value) {
  // Little-endian: 2048 is written as bytes 00 08 00 00.
  for (int i = 0; i < 4; ++i)
    bytes += char((value >> (8 * i)) & 0xFF);
}

// A San Andreas archive of two entries, each one sector long.
std::string Archive() {
  // The header is 8 bytes, followed by two 32-byte entries. It is padded to 2048, so entry 0 fills
  // sector 1 with 'a' and entry 1 fills sector 2 with 'b', giving 6144 bytes in all.
  std::string bytes = "VER2";
  PutU32(bytes, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    PutU32(bytes, 1 + i); // Offset
    PutU32(bytes, 1);     // Size
    std::string name = i == 0 ? "oceanic.dff" : "oceanic.txd";
    name.resize(24, '\0');
    bytes += name;
  }
  bytes.resize(2048, '\0');
  bytes += std::string(2048, 'a') + std::string(2048, 'b');
  return bytes;
}

} // namespace

FuzzFolder::FuzzFolder() {
  char pattern[] = "/tmp/kindrel-fuzz-XXXXXX";
  // mkdtemp fills in the XXXXXX in place.
  if (::mkdtemp(pattern) == nullptr)
    std::abort();
  root_ = std::string(pattern) + "/";
  Write(root_ + "canary.txt", Canary);
}

FuzzFolder::~FuzzFolder() {
  std::error_code error;
  fs::remove_all(root_, error);
}

std::string FuzzFolder::Installer(const uint8_t *package, size_t size) {
  const std::string image = "#!/bin/false\nfuzz\n";
  std::string bytes = image;
  bytes.append(reinterpret_cast<const char *>(package), size);
  // The trailer holds the image size, 18, which is where the package begins.
  PutU32(bytes, uint32_t(image.size()));
  const std::string path = root_ + "fuzz.run";
  Write(path, bytes);
  return path;
}

void FuzzFolder::ResetGame() {
  // Checked before the wipe, so a stray write from the previous run is still caught.
  CheckOutside();
  std::error_code error;
  fs::remove_all(Game(), error);
  // Every game's program, so that a package of any game id reaches its
  // steps.
  for (const char *program : {"gta-vc.exe", "gta_sa.exe", "GTAIV.exe"})
    Write(Game() + program, "exe");
  Write(Game() + "data/handling.cfg", "; handling\r\nOCEANIC\t1900.0 4529.9\r\nBUS 1 2\n\nend");
  Write(Game() + "models/gta3.img", Archive());
}

void FuzzFolder::CheckOutside() const {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(root_))
    names.insert(entry.path().filename().string());
  // fuzz.run and game may not exist yet, depending on how far setup has gone.
  if (names != std::set<std::string>{"canary.txt", "fuzz.run", "game"} &&
      names != std::set<std::string>{"canary.txt", "fuzz.run"} &&
      names != std::set<std::string>{"canary.txt"}) {
    std::fprintf(stderr, "a run wrote outside the game folder\n");
    std::abort();
  }
  // A deleted canary reads as empty, so it aborts here too.
  if (Read(root_ + "canary.txt") != Canary) {
    std::fprintf(stderr, "a run changed a file outside the game folder\n");
    std::abort();
  }
}

} // namespace kindrel
