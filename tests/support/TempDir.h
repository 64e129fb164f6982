#pragma once

#include <map>
#include <set>
#include <string>

namespace kindrel {

// A fresh folder under /tmp for one test, removed with everything in it on
// destruction (write bits are restored first where needed). Relative paths
// may use backslashes; they are taken letter for letter, without any case
// lookup, so tests see exactly what is on disk. Failures throw
// std::runtime_error, which fails the test with the path in the message.
class TempDir {
public:
  // parent: an existing folder, with a trailing '/'.
  explicit TempDir(const std::string &parent = "/tmp/");
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // The folder, with a trailing '/'.
  const std::string &Path() const { return path_; }
  // Path() + relative, backslashes turned into '/'.
  std::string PathOf(const std::string &relative) const;

  // Writes the bytes, creating missing parent folders.
  void WriteFile(const std::string &relative, const std::string &bytes) const;
  // The whole file; throws when it cannot be read.
  std::string ReadFile(const std::string &relative) const;
  bool Exists(const std::string &relative) const;
  void MakeFolder(const std::string &relative) const;

  // Every regular file below the folder (the whole tree by default) by path
  // relative to it with '/' separators, mapped to its bytes.
  std::map<std::string, std::string> Snapshot(const std::string &relativeFolder = "") const;
  // Every folder below it, relative, with '/' separators and no trailing '/'.
  std::set<std::string> Folders(const std::string &relativeFolder = "") const;

private:
  std::string path_;
};

} // namespace kindrel
