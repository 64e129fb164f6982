#pragma once

#include "run/InstallStart.h"

#include "engine/TVxActionManager.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"

#include <stdexcept>
#include <string>

namespace kindrel {

// Dialogs for benchmarks: any box means the measured run went wrong.
class BenchDialogs : public Dialogs {
public:
  MessageResult MessageBox(const std::string &, const std::string &text, MessageIcon,
                           MessageButtons, bool) override {
    throw std::runtime_error("unexpected box: " + text);
  }
  std::optional<std::string> BrowseForFolder(const std::string &, const std::string &,
                                             const std::string &) override {
    return std::nullopt;
  }
};

// No game runs while benchmarks do.
class BenchProcesses : public Processes {
public:
  bool IsRunning(const std::string &) override { return false; }
  std::string CurrentExecutablePath() override { return {}; }
};

// One install as the install button runs it, into a game folder that holds
// the game's program, its uninstaller written into the folder's own folder.
// The number of undo records written, or -1 when the run did not complete or
// was rolled back.
inline int64_t InstallWithUninstaller(FileSystem &files, const std::string &installer,
                                      const std::string &game) {
  BenchDialogs dialogs;
  BenchProcesses processes;
  InstallStart start(files, dialogs, processes, stderr);
  if (!start.Load(installer))
    return -1;
  TVxActionManager &manager = start.Manager();
  manager.AutoInstall = true;
  manager.GamePath(game);
  if (start.Run() != InstallStart::Outcome::Finished)
    return -1;
  return manager.UninstallRecordCount;
}

} // namespace kindrel
