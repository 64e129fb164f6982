#pragma once

#include <string>

namespace kindrel {

// Names a game folder's registry key: the MD5 digest of the folder text in
// UTF-16LE (no terminator, no byte-order mark) as 32 upper-case hexadecimal
// digits. The text is taken exactly: another letter case or a missing
// trailing backslash gives another key.
std::string PathHash(const std::string &folder);

} // namespace kindrel
