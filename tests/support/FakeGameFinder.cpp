/*
 * Records each search's arguments and answers with the test's games, the result's second field
 * always true.
 */
#include "FakeGameFinder.h"

namespace kindrel {

GameFinder::Result FakeGameFinder::Find(const std::string &wanted,
                                        const std::vector<std::string> &standIns) {
  ++searches;
  program = wanted;
  others = standIns;
  return {games, true};
}

} // namespace kindrel
