#pragma once

#include <string_view>

namespace kindrel::PackagePath {

// True for a path that stays inside the folder it is appended to: not empty,
// relative, without a drive or stream colon and without ".." components.
// Paths from packages and uninstallers are outside input; no other path is
// ever opened for them.
bool IsSafeRelative(std::string_view path);

// The last component of a path written with either separator.
std::string_view FileNameOf(std::string_view path);

} // namespace kindrel::PackagePath
