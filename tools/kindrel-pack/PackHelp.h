#pragma once

#include <string_view>

namespace kindrel {

// The help texts of kindrel-pack: the overview of its commands, and each
// command's own page with its usage, options and exit status.
class PackHelp {
public:
  static const char *Overview();
  // nullptr for a name that is no command.
  static const char *Command(std::string_view name);
};

} // namespace kindrel
