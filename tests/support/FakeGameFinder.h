#pragma once

#include "platform/GameFinder.h"

namespace kindrel {

// A finder for tests: answers with the games a test put in, counts the
// searches and keeps the program the last one looked for.
class FakeGameFinder : public GameFinder {
public:
  std::vector<FoundGame> games;
  int searches = 0;
  std::string program;
  std::vector<std::string> others;

  Result Find(const std::string &program, const std::vector<std::string> &others) override;
};

} // namespace kindrel
