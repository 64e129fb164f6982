#include "FakeGameFinder.h"

namespace kindrel {

GameFinder::Result FakeGameFinder::Find() {
  ++searches;
  return {games, true};
}

} // namespace kindrel
