#pragma once

#include "tests/platform/ScopedEnv.h"

#include <string>
#include <vector>

namespace kindrel {

class TempDir;

// An xdg-open found first on PATH while the object lives: each run leaves
// its arguments in the test's folder instead of opening anything.
class FakeXdgOpen {
public:
  explicit FakeXdgOpen(const TempDir &dir);

  // The arguments of each run so far, sorted (runs are not waited for, so
  // their order is not known); waits until there are at least `count`, and
  // fails the test after a long while.
  std::vector<std::vector<std::string>> Calls(size_t count) const;

private:
  const TempDir &dir_;
  ScopedEnv path_;
  ScopedEnv log_;
};

} // namespace kindrel
