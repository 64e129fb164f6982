#pragma once

#include "engine/PackageBody.h"

#include <ostream>
#include <string>
#include <vector>

namespace kindrel {

// The kindrel-pack command line: pack, check, inspect, verify, sample-game, img-list,
// installed, registry, sample-records, and
// help for the tool and for each command (see PackHelp).
// Results go to out, faults to err; Run returns the exit status: 0 for
// success, 1 for a failed command or a damaged file, 2 for a usage error.
class PackTool {
public:
  // selfPath is the file of the running tool; the default program image is
  // the "kindrel" program in the same folder.
  explicit PackTool(std::string selfPath);

  // The running program's file, from /proc/self/exe; empty when unknown.
  static std::string SelfPath();

  int Run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) const;

private:
  int Pack(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) const;
  int Inspect(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) const;
  int Check(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) const;
  int Verify(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) const;
  // The program image from imagePath, or by default from beside the tool;
  // false with the reason on err.
  bool LoadImage(std::string imagePath, PackageBody &image, std::ostream &err) const;
  int WriteSampleGame(const std::vector<std::string> &args, std::ostream &out,
                      std::ostream &err) const;
  int ListArchive(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) const;
  int ListInstalled(const std::vector<std::string> &args, std::ostream &out,
                    std::ostream &err) const;
  int ListRegistry(const std::vector<std::string> &args, std::ostream &out,
                   std::ostream &err) const;
  int WriteSampleRecords(const std::vector<std::string> &args, std::ostream &out,
                         std::ostream &err) const;
  std::string DefaultImage() const;

  std::string selfPath_;
};

} // namespace kindrel
