/*
 * Checks and splits package paths, accepting either separator.
 */
#include "PackagePath.h"

namespace kindrel::PackagePath {

bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '\\' || path.front() == '/')
    return false;
  // Any colon is refused, which covers both "C:x" and "name:stream".
  if (path.find(':') != std::string_view::npos)
    return false;
  size_t start = 0;
  // Running until start passes the size also checks the last component: "a/.." fails on its second
  // component, and "a/" ends on an empty one.
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos)
      end = path.size();
    if (path.substr(start, end - start) == "..")
      return false;
    start = end + 1;
  }
  return true;
}

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string NameWithoutExtension(std::string_view path) {
  std::string name(FileNameOf(path));
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos)
    return name;
  const std::string extension = name.substr(dot);
  // The extension text is searched from the name's start, so the first occurrence is the one
  // erased.
  name.erase(name.find(extension), extension.size());
  return name;
}

} // namespace kindrel::PackagePath
