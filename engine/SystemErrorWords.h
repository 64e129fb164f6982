#pragma once

#include <cstdint>
#include <string>

namespace kindrel {

// System errors put in words for the error boxes, in the languages the
// phrase tables carry (English for the others), so a player reads what went
// wrong and with which file instead of a bare number.
class SystemErrorWords {
public:
  // The reason in the language ("EN", "RU", "DE", any letter case); empty
  // for a code without words.
  static std::string Reason(uint32_t code, const std::string &language);

  // "Access is denied: /game/data. Error code - 5": the reason, the file
  // (empty: left out; backslashes shown as '/'), then the table's own code
  // phrase and the code. Without a code phrase the code stands in brackets.
  static std::string Cause(uint32_t code, const std::string &file, const std::string &codePhrase,
                           const std::string &language);

  // The file added to a phrase of the table's own ("... process! (/game/x)").
  static std::string WithFile(const std::string &phrase, const std::string &file);
};

} // namespace kindrel
