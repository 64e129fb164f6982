#pragma once

#include <string>
#include <string_view>

namespace kindrel {

// Phrase tables write a line break as the two characters "\n".
std::string ExpandLineFeeds(std::string_view text);

// Language codes and headers match whatever the letter case (ASCII only).
bool SameAsciiLetters(std::string_view a, std::string_view b);

} // namespace kindrel
