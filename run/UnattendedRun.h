#pragma once

#include "GuardedStart.h"

#include "engine/Settings.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kindrel {

// Runs an installer or uninstaller without a window, the way the install
// button does: the same checks, the same uninstaller path, the same Start.
// Boxes go wherever the dialogs port sends them; the outcome is a line on
// `log` and the exit code.
class UnattendedRun {
public:
  enum ExitCode : int { Installed = 0, RolledBack = 1, CouldNotStart = 2 };

  struct Options {
    std::string gameDir; // required for an installer
    bool manual = false;
    // The vehicle the mod is to replace (a model id), as a click in the
    // picker chooses it; empty: the package's default.
    std::string model;
    std::string language = "EN";
    // Where the program image at the start of the running file ends (0:
    // unknown). A package that begins before it is damaged.
    uint64_t imageEnd = 0;
    // Called with the bytes of the package read so far while steps run; the
    // tests stop the process there.
    std::function<void(int64_t progress)> progressProbe;
    // Told what the run passes over without a box (the manager's OnNotice).
    std::function<void(const std::string &)> notice;
    // Told the label of each step as it begins (the manager's OnStepStart).
    std::function<void(const std::string &)> stepStart;
    // Where the run keeps its records as the window does: the folder's
    // account and marker when the folder is set, the mod's record after an
    // install and its removal after an uninstall. Without both, none.
    Registry *registry = nullptr;
    Shell *shell = nullptr;
  };

  // log takes what the run did; errors what went wrong and warnings.
  UnattendedRun(FileSystem &files, Dialogs &dialogs, Processes &processes, Settings settings,
                std::FILE *log, std::FILE *errors = stderr);

  // programPath is the running file: the installer or the uninstaller.
  int Execute(const std::string &programPath, const Options &options);

  static constexpr const char *FolderBusy = GuardedStart::FolderBusy;

  // What the last Execute found: the kind of program, the game folder (with
  // its separator) and the uninstaller it wrote or ran; empty where it did
  // not get that far.
  bool Installer() const { return installer_; }
  const std::string &GamePath() const { return gamePath_; }
  const std::string &UninstallerPath() const { return uninstallerPath_; }
  // What the user was told when the last Execute refused a damaged
  // installer or uninstaller; empty otherwise.
  const std::string &Damaged() const { return damaged_; }

private:
  FileSystem &files_;
  Dialogs &dialogs_;
  Processes &processes_;
  Settings settings_;
  std::FILE *log_;
  std::FILE *errors_;
  bool installer_ = true;
  std::string gamePath_;
  std::string uninstallerPath_;
  std::string damaged_;
};

} // namespace kindrel
