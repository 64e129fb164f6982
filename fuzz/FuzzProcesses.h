#pragma once

#include "platform/Processes.h"

namespace kindrel {

// No game runs while fuzzing: every run goes on to its steps.
class FuzzProcesses : public Processes {
public:
  bool IsRunning(const std::string &) override { return false; }
  std::string CurrentExecutablePath() override { return {}; }
};

} // namespace kindrel
