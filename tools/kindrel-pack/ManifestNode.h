#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// One value of a pack manifest together with where it sits ("steps[2].files[0]").
// Every accessor checks type and range and throws ManifestError naming that
// location, so the body builders read fields without checks of their own.
// The node refers to the JSON value; the document must outlive it.
class ManifestNode {
public:
  struct SourceFile {
    std::string nativePath;
    uint32_t size = 0;
  };

  ManifestNode(const nlohmann::json &value, std::string location, std::string baseFolder);

  const std::string &Location() const { return location_; }
  const nlohmann::json &Value() const { return value_; }

  // Object members. Field throws when the member is missing.
  bool Has(std::string_view key) const;
  ManifestNode Field(std::string_view key) const;
  std::optional<ManifestNode> OptionalField(std::string_view key) const;
  // Refuses members not named here; members whose name starts with '_' are
  // comments and always allowed.
  void AllowKeys(std::initializer_list<std::string_view> keys) const;

  // The elements of an array.
  std::vector<ManifestNode> Items() const;

  // A string of any length.
  std::string String() const;
  // A string for a fixed-width, NUL-terminated field of width bytes.
  std::string Text(size_t width) const;
  // A path relative to the game folder: '/' becomes '\'; absolute paths,
  // drive letters and ".." components are refused.
  std::string PackagePath(size_t width) const;
  uint64_t Unsigned(uint64_t max) const;
  int64_t Signed(int64_t min, int64_t max) const;
  // A file on this machine, relative to the manifest's folder.
  SourceFile Source() const;

  [[noreturn]] void Fail(const std::string &message) const;

private:
  std::string Child(std::string_view key) const;
  std::string Found() const;

  const nlohmann::json &value_;
  std::string location_;
  std::string baseFolder_;
};

} // namespace kindrel
