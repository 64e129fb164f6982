#pragma once

#include <string>

namespace kindrel {

class TVxReplaseModel;

// The vehicle choice without a window: `--model ID` makes the choice a click
// in the picker makes, and a package's vehicles are listed for the user.
class ModelChoice {
public:
  // Chooses the vehicle whose id the text gives; empty when chosen, else
  // what is wrong (no choice offered, not a number, an id not offered).
  static std::string Apply(TVxReplaseModel &action, const std::string &id);
  // One line per vehicle offered, "  ID  name", the one chosen now marked;
  // empty when the package offers no choice.
  static std::string Listing(const TVxReplaseModel &action);
};

} // namespace kindrel
