#pragma once

#include <string>
#include <vector>

namespace kindrel {

// A unified diff of two texts taken as lines, as `diff -u` prints it: hunks
// with three lines of context, under "--- a/PATH" and "+++ b/PATH".
class LineDiff {
public:
  static std::string Unified(const std::vector<std::string> &before,
                             const std::vector<std::string> &after, const std::string &path);
};

} // namespace kindrel
