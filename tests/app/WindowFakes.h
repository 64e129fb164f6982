#pragma once

#include "platform/Processes.h"
#include "platform/Shell.h"

#include <string>

namespace kindrel {

// The game runs when a test says so.
class GameProcesses : public Processes {
public:
  bool IsRunning(const std::string &name) override { return gameRunning && name == "gta_sa.exe"; }
  std::string CurrentExecutablePath() override { return {}; }
  bool gameRunning = false;
};

// A shell whose special folders are one fixed folder.
class FixedShell : public Shell {
public:
  std::string GetSpecialFolder(SpecialFolder) override { return "/home/player/"; }
  bool DeleteTree(const std::string &) override { return true; }
};

} // namespace kindrel
