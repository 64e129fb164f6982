#pragma once

#include "InstallPlan.h"
#include "run/UnattendedRun.h"

#include <cstdio>
#include <string>

namespace kindrel {

// Runs an installer or uninstaller over a dry-run file system on top of the
// real one, exactly as an unattended run, and says what it would change;
// the disk is left as it was.
class PlanRun {
public:
  PlanRun(FileSystem &files, Processes &processes, Settings settings)
      : files_(files), processes_(processes), settings_(std::move(settings)) {}

  // The exit code the run itself would have.
  int Execute(const std::string &programPath, const UnattendedRun::Options &options,
              InstallPlan &plan);

private:
  FileSystem &files_;
  Processes &processes_;
  Settings settings_;
};

} // namespace kindrel
