#pragma once

#include "engine/TVxActionManager.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <stdexcept>
#include <string>
#include <tuple>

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

// One install as the install button runs it, with an uninstaller written and
// fresh actions of the given kinds bound. The number of undo records written,
// or -1 when the run did not complete or was rolled back.
template <typename... Actions>
int64_t InstallWithUninstaller(FileSystem &files, const std::string &installer,
                               const std::string &game, const std::string &uninstaller) {
  BenchDialogs dialogs;
  TVxActionManager manager(files, dialogs);
  std::tuple<Actions...> actions;
  std::apply([&](auto &...action) { (action.ActionManager(&manager), ...); }, actions);
  manager.FileName = installer;
  manager.LoadData();
  manager.SelfDelete = false;
  manager.AutoInstall = true;
  manager.GamePath(game);
  manager.UninstallerPath = uninstaller;
  manager.CreatingBacup = true;
  if (!manager.Start() || manager.RollbackStarted)
    return -1;
  return manager.UninstallRecordCount;
}

} // namespace kindrel
