#pragma once

#include <string>

namespace kindrel {

// Base folders after the XDG base directory rules, read from the environment
// on every call. Returned without a trailing separator.

// $HOME, else the home folder of the user's password entry, else "/".
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome();

} // namespace kindrel
