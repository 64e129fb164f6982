#pragma once

#include "engine/PackageBody.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// A temporary folder for the pack tool's tests, with helpers to write
// manifests and source files and to run the tool's commands in process.
class PackTestFolder {
public:
  struct Result {
    int status = -1;
    std::string out;
    std::string err;
  };

  const TempDir &Dir() const { return dir_; }
  std::string Path(const std::string &relative) const { return dir_.PathOf(relative); }
  void Write(const std::string &relative, const std::string &bytes) const {
    dir_.WriteFile(relative, bytes);
  }
  std::string Read(const std::string &relative) const { return dir_.ReadFile(relative); }

  // Writes the manifest as JSON text; returns its path.
  std::string WriteManifest(const nlohmann::json &manifest,
                            const std::string &relative = "manifest.json") const;
  // A small stand-in program image; returns its path.
  std::string Image() const;

  // Runs kindrel-pack as if it lived in this folder's "bin" subfolder.
  Result Run(const std::vector<std::string> &args) const;
  // Packs the manifest with Image(); fails the test when packing fails.
  std::string Pack(const nlohmann::json &manifest, const std::string &output = "mod.run") const;
  // "inspect --json" of a file, parsed; status receives the exit status.
  nlohmann::json InspectJson(const std::string &path, int *status = nullptr) const;

  // A report with its info records as the manifest gave them: without the
  // digest, which pack writes first (the test fails when it is not there).
  static nlohmann::json Authored(nlohmann::json report);

  // The bytes a body stands for, file parts read in.
  static std::string Flatten(const PackageBody &body);
  // A uint32 in little-endian byte order.
  static std::string U32(uint32_t value);

private:
  TempDir dir_;
};

} // namespace kindrel
