#pragma once

#include "tests/support/TempDir.h"

#include <string>

namespace kindrel {

// The game folder and mod of the tables of links in a game folder: a marked
// sample game in dir's "game" (with data/gone.txt), and the installer
// "mod/mod.run" of a mod that writes each kind of file a link can stand at:
// it adds or replaces data/x.txt, deletes data/gone.txt, edits
// data/handling.cfg and adds an entry to models/gta3.img. Throws
// std::runtime_error when the pack tool fails.
void MakeLinkedFolderAndMod(const TempDir &dir);

// A table row's description as a test name: each character that is not a
// letter or digit becomes '_'.
std::string CaseName(std::string what);

} // namespace kindrel
