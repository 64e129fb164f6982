/*
 * Wraps one JSON value of a manifest together with its location, such as "steps[2].files[0]", and
 * the folder that source files are relative to. Field, OptionalField and Items create child nodes
 * with extended locations. The typed accessors check the value's type and range. Every mismatch
 * throws ManifestError through Fail, with the location first and a description of what was found,
 * so callers never test results themselves.
 */
#include "ManifestNode.h"

#include "ManifestError.h"
#include "engine/PackagePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace kindrel {

ManifestNode::ManifestNode(const nlohmann::json &value, std::string location,
                           std::string baseFolder)
    : value_(value), location_(std::move(location)), baseFolder_(std::move(baseFolder)) {}

void ManifestNode::Fail(const std::string &message) const {
  // The root node has an empty location, so its messages begin with "manifest".
  throw ManifestError((location_.empty() ? std::string("manifest") : location_) + ": " + message);
}

std::string ManifestNode::Child(std::string_view key) const {
  return location_.empty() ? std::string(key) : location_ + "." + std::string(key);
}

std::string ManifestNode::Found() const {
  if (value_.is_number())
    return "found " + value_.dump();
  if (value_.is_boolean())
    return std::string("found ") + (value_.get<bool>() ? "true" : "false");
  if (value_.is_null())
    return "found null";
  const std::string type = value_.type_name();
  // This gives "found an object", "found an array", "found a string".
  return (type.front() == 'o' || type.front() == 'a' ? "found an " : "found a ") + type;
}

bool ManifestNode::Has(std::string_view key) const {
  return value_.is_object() && value_.contains(key);
}

ManifestNode ManifestNode::Field(std::string_view key) const {
  if (!value_.is_object())
    Fail("expected an object, " + Found());
  const auto it = value_.find(key);
  if (it == value_.end())
    throw ManifestError(Child(key) + ": required field is missing");
  return ManifestNode(*it, Child(key), baseFolder_);
}

std::optional<ManifestNode> ManifestNode::OptionalField(std::string_view key) const {
  if (!Has(key))
    return std::nullopt;
  return Field(key);
}

void ManifestNode::AllowKeys(std::initializer_list<std::string_view> keys) const {
  if (!value_.is_object())
    Fail("expected an object, " + Found());
  for (const auto &[key, member] : value_.items()) {
    // Keys starting with an underscore are skipped, so a manifest may carry such fields without
    // being refused.
    if (!key.empty() && key.front() == '_')
      continue;
    if (std::find(keys.begin(), keys.end(), key) != keys.end())
      continue;
    std::string known;
    for (std::string_view name : keys)
      known += (known.empty() ? "" : ", ") + std::string(name);
    // The first unknown key ends the check; the message lists every allowed key.
    throw ManifestError(Child(key) + ": unknown field (known here: " + known + ")");
  }
}

std::vector<ManifestNode> ManifestNode::Items() const {
  if (!value_.is_array())
    Fail("expected an array, " + Found());
  std::vector<ManifestNode> items;
  items.reserve(value_.size());
  for (size_t i = 0; i < value_.size(); ++i)
    items.emplace_back(value_[i], location_ + "[" + std::to_string(i) + "]", baseFolder_);
  return items;
}

std::string ManifestNode::String() const {
  if (!value_.is_string())
    Fail("expected a string, " + Found());
  return value_.get<std::string>();
}

std::string ManifestNode::Text(size_t width) const {
  std::string text = String();
  if (text.find('\0') != std::string::npos)
    Fail("contains a NUL character, which would end the text early");
  // The width includes a terminating NUL, so a width of 1024 fits at most 1023 bytes.
  if (text.size() > width - 1)
    Fail(std::to_string(text.size()) + " bytes, at most " + std::to_string(width - 1) + " fit");
  return text;
}

std::string ManifestNode::PackagePath(size_t width) const {
  std::string path = Text(width);
  // Slashes become backslashes before the checks, so "/x" is caught as absolute just like "\x".
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.empty())
    Fail("empty path");
  if (path.front() == '\\')
    Fail("absolute path \"" + path + "\" refused; paths are relative to the game folder");
  if (path.find(':') != std::string::npos)
    Fail("\"" + path + "\" has a drive letter or colon; paths are relative to the game folder");
  // The empty, absolute and colon cases were already refused, so a failure here is reported as a
  // ".." component.
  if (!PackagePath::IsSafeRelative(path))
    Fail("\"" + path + "\" has a \"..\" component, which leaves the game folder");
  return path;
}

uint64_t ManifestNode::Unsigned(uint64_t max) const {
  // Parsed JSON keeps non-negative numbers unsigned, but a document built in
  // code may hold them as signed integers.
  bool fits = false;
  // For example, with max 3 both -1 and 5 fail, and 2 passes.
  if (value_.is_number_unsigned())
    fits = value_.get<uint64_t>() <= max;
  else if (value_.is_number_integer())
    fits = value_.get<int64_t>() >= 0 && uint64_t(value_.get<int64_t>()) <= max;
  if (!fits)
    Fail("expected a whole number from 0 to " + std::to_string(max) + ", " + Found());
  return value_.get<uint64_t>();
}

int64_t ManifestNode::Signed(int64_t min, int64_t max) const {
  const bool fits =
      value_.is_number_integer() &&
      (value_.is_number_unsigned() ? value_.get<uint64_t>() <= uint64_t(max)
                                   : value_.get<int64_t>() >= min && value_.get<int64_t>() <= max);
  if (!fits)
    Fail("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
         ", " + Found());
  return value_.get<int64_t>();
}

ManifestNode::SourceFile ManifestNode::Source() const {
  std::string relative = String();
  // Backslashes become slashes, so a manifest may use either separator for source files.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (relative.empty())
    Fail("empty source file name");
  const std::string path = (std::filesystem::path(baseFolder_) / relative).string();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    Fail("cannot read " + relative + " (" + path + "): " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    Fail(relative + " (" + path + ") is not a regular file");
  // The size is later written as a u32, so anything above UINT32_MAX cannot be stored.
  if (uint64_t(info.st_size) > UINT32_MAX)
    Fail(relative + " has " + std::to_string(info.st_size) +
         " bytes; a packed file holds at most 4294967295");
  // Opening the file checks that it can actually be read now; it is closed at once.
  if (std::FILE *probe = std::fopen(path.c_str(), "rb"))
    std::fclose(probe);
  else
    Fail("cannot read " + relative + " (" + path + "): " + std::strerror(errno));
  return SourceFile{path, uint32_t(info.st_size)};
}

} // namespace kindrel
