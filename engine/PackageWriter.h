#pragma once

#include "PackageBody.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kindrel {

// Writes an installer: program image, package (info records, step records)
// and the trailer holding the package offset. Used by the pack tool and by
// the tests, so every package the tests read is made the same way.
class PackageWriter {
public:
  struct Record {
    char kind;
    uint32_t number;
    PackageBody body;
  };

  void AddInfoRecord(uint32_t number, PackageBody body);
  void AddStepRecord(uint32_t number, PackageBody body);
  // Any kind letter, for tests that need a record no action claims.
  void AddRecord(bool info, char kind, uint32_t number, PackageBody body);
  // Puts the installer's digest record first among the info records; Write
  // fills in its value once every other byte is written.
  void AddDigest();

  const std::vector<Record> &InfoRecords() const { return info_; }
  const std::vector<Record> &StepRecords() const { return steps_; }

  // The package part alone: counts and records, without image and trailer.
  PackageBody Package() const;
  // Writes image + package + trailer to outPath (native path), then the
  // digest when there is one, and sets the executable bits. Returns an
  // empty string or what went wrong.
  std::string Write(const std::string &outPath, const PackageBody &image) const;

private:
  std::vector<Record> info_;
  std::vector<Record> steps_;
  bool digest_ = false;
};

// Streams a body's bytes to a native file; returns an empty string or the error.
std::string WriteBodyTo(std::FILE *out, const PackageBody &body);

} // namespace kindrel
