#pragma once

#include <string>

namespace kindrel {

// Folds a UTF-8 name for comparisons without regard to letter case: ASCII,
// the Latin-1 letters and the basic Cyrillic alphabet become lower case;
// every other byte is kept, so invalid UTF-8 still compares byte for byte.
std::string FoldCase(const std::string &text);

} // namespace kindrel
