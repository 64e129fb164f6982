#pragma once

#include "InstallerDigest.h"
#include "PackageReader.h"

#include "platform/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// The check of an uninstaller against what the install wrote into it: the
// seal ("N10") after each step's undo records and the file's digest of
// itself ("V9"), both written as the file was. It finds damage (a bad disk,
// a bad copy), as the installer's digest does.
class UndoSeals {
public:
  struct Verdict {
    // Whether the file carries seals or a digest at all: an uninstaller
    // written before they existed can only be read as it is.
    bool sealed = false;
    // What does not match, for people: "N1 at offset 2048", or a part of
    // the file outside the records. Empty when everything that can be
    // checked holds.
    std::vector<std::string> damaged;
    bool Holds() const { return damaged.empty(); }
    // "what does not match what the install wrote: " and the damaged
    // parts, the first few named.
    std::string Text() const;
  };

  // The step record kind of a seal.
  static std::string SealId();

  // records: the step records as a scan found them, from stepsAt (where
  // the step count ends); scanWhole: the scan read all the count promised.
  // digestAt/digest: the file's digest of itself (-1 when none; zeros when
  // its run never ended: then only the seals are checked, and records
  // after the last seal are a torn journal's tail, taken as they read).
  // file: the uninstaller, open (its position is left alone); it may no
  // longer have a name.
  static Verdict Check(File &file, int64_t stepsAt,
                       const std::vector<PackageReader::FoundRecord> &records, bool scanWhole,
                       int64_t digestAt, const InstallerDigest::Value &digest);
};

} // namespace kindrel
