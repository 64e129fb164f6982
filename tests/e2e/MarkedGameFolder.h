#pragma once

#include <string>

namespace kindrel {

// Gives a game folder the marker that the program writes into its main
// archive the first time it meets the folder, and keeps there for good, so
// that a test's "before" is the folder as every later run finds it.
// Throws std::runtime_error when the folder has no archive to mark.
void MarkGameFolder(const std::string &folder);

} // namespace kindrel
