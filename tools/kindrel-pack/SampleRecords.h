#pragma once

#include "platform/Registry.h"

#include <string>

namespace kindrel {

// An installed-mod database such as the companion program keeps, for demos
// and tests: the file DIR/installed-mods.sqlite3 with the tables
// game_description and mod_description (their columns are in the help of
// "kindrel-pack sample-records"), registered under
// HKEY_LOCAL_MACHINE\SOFTWARE\Tessary as "data" (the file) and "SQLite" (the
// engine library).
class SampleRecords {
public:
  static constexpr const char *FileName = "installed-mods.sqlite3";

  // Creates the folder, the file and the tables where missing (rows already
  // there stay) and registers the file. Returns an empty string or what went
  // wrong; database receives the file's full path.
  static std::string Write(const std::string &folder, Registry &registry, std::string &database);
};

} // namespace kindrel
