#pragma once

#include <string>
#include <vector>

namespace kindrel {

// Programs started by the program itself: always from an argument vector,
// never through a shell, so no text of ours is ever read as a command.
// argv[0] is looked up on PATH when it has no '/'.

// Starts the program and returns at once; the child is reaped in the
// background. False (with the system error set) when it cannot be started.
bool SpawnDetached(const std::vector<std::string> &argv);

// Runs the program to its end with no input and its output discarded.
// Its exit status, or -1 when it could not start or was killed.
int RunProgram(const std::vector<std::string> &argv);

} // namespace kindrel
