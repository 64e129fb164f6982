/*
 * Runs an installer or uninstaller through UnattendedRun over a DryRunFileSystem laid on the real
 * files, then fills the InstallPlan from what the run reported. The run's log goes to an in-memory
 * stream and becomes the plan's outcome. Notices become warnings. The dry run's changes are
 * collected into the plan, and, when a game folder is known and its mod ledger loads, so is the
 * ownership of mods.
 */
#include "PlanRun.h"

#include "PlanDialogs.h"
#include "PlanOwnership.h"

#include "platform/DryRunFileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kindrel {

int PlanRun::Execute(const std::string &programPath, const UnattendedRun::Options &options,
                     InstallPlan &plan) {
  DryRunFileSystem dryRun(files_);
  std::string step;
  // step is set by the stepStart callback below as the run moves from step to step.
  PlanDialogs dialogs(plan.problems, step);
  // The run's own lines become the plan's outcome.
  char *logText = nullptr;
  size_t logSize = 0;
  // The stream grows its own buffer; logText and logSize hold the text only once the stream is
  // closed below.
  std::FILE *log = open_memstream(&logText, &logSize);
  if (!log)
    return UnattendedRun::CouldNotStart;
  // The one memory stream serves as both output streams, so all the run's lines land in a single
  // outcome.
  UnattendedRun run(dryRun, dialogs, processes_, settings_, log, log);
  UnattendedRun::Options planned = options;
  planned.notice = [&](const std::string &text) { plan.warnings.push_back(text); };
  planned.stepStart = [&](const std::string &label) { step = label; };
  plan.exitCode = run.Execute(programPath, planned);
  std::fclose(log);
  std::string outcome(logText, logSize);
  std::free(logText);
  while (!outcome.empty() && outcome.back() == '\n')
    outcome.pop_back();
  plan.outcome = outcome;
  plan.installer = run.Installer();
  plan.damaged = run.Damaged();
  // Separators are made forward slashes so the plan shows one form whichever way the folder was
  // given.
  plan.gameDir = options.gameDir.empty() ? run.GamePath() : options.gameDir;
  std::replace(plan.gameDir.begin(), plan.gameDir.end(), '\\', '/');
  plan.Collect(dryRun, files_, run.GamePath(), run.UninstallerPath(), settings_.ImgArchiveKey);
  // The disk still holds the folder's mods as they were before the run.
  if (!run.GamePath().empty()) {
    InstalledMods installed(files_, dialogs, run.GamePath());
    // A ledger that does not load leaves the plan's ownership unfilled.
    if (installed.Read() == ModLedger::State::Loaded)
      PlanOwnership::Fill(plan, installed, dryRun, dialogs, run.UninstallerPath());
  }
  return plan.exitCode;
}

} // namespace kindrel
