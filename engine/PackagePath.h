#pragma once

#include <string>
#include <string_view>

namespace kindrel::PackagePath {

// True for a path that stays inside the folder it is appended to: not empty,
// relative, without a drive or stream colon and without ".." components.
// Paths from packages and uninstallers are outside input; no other path is
// ever opened for them.
bool IsSafeRelative(std::string_view path);

// The last component of a path written with either separator.
std::string_view FileNameOf(std::string_view path);

// The file name with the first occurrence of its own extension text taken
// out ("mod.run" -> "mod"; "a.run.b.run" -> "a.b.run"), as the program names
// its manual folder and shortcuts.
std::string NameWithoutExtension(std::string_view path);

} // namespace kindrel::PackagePath
