#pragma once

#include "platform/GameFinder.h"

namespace kindrel {

// A finder for tests: answers with the games a test put in, and counts the
// searches.
class FakeGameFinder : public GameFinder {
public:
  std::vector<FoundGame> games;
  int searches = 0;

  Result Find() override;
};

} // namespace kindrel
