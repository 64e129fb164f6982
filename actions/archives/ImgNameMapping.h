#pragma once

#include "engine/TNbMemIniFile.h"

#include <string>

namespace kindrel {

// How an install item's entry is renamed after the vehicle model the user
// chose: DEFAULT_<id> lists the mod's own model files, section <id> the
// chosen model's names under the same keys.
class ImgNameMapping {
public:
  // The San Andreas mapping: each line of DEFAULT_<id> in order, with the
  // numbered-name rule (oceanic2.txd follows the chosen model's name).
  static void ByLines(const TNbMemIniFile &config, const std::string &id, std::string &entryName);
  // The Vice City and IV mapping: the value of key j of DEFAULT_<id>,
  // without the numbered-name rule.
  static void ByKeys(const TNbMemIniFile &config, const std::string &id, std::string &entryName);
};

} // namespace kindrel
