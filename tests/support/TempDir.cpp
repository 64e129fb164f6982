/*
 * Gives each test a unique folder made by mkdtemp, with helpers that read, write and list files
 * below it by relative path; the destructor removes the whole tree. Every helper goes through
 * PathOf, so backslashed relative paths become '/' separated real paths. Snapshot and Folders walk
 * the tree and key their results by '/' separated relative path, so tests can compare folders as
 * plain maps and sets.
 */
#include "TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kindrel {

namespace fs = std::filesystem;

namespace {

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// In one go: tests that compare whole folders after every run read a lot.
std::string Whole(std::ifstream &in) {
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

[[noreturn]] void Throw(const std::string &what, const std::string &path) {
  throw std::runtime_error(what + ": " + path);
}

} // namespace

TempDir::TempDir(const std::string &parent) {
  // mkdtemp replaces the six trailing X's in place, so pattern becomes the real folder name, such
  // as /tmp/kindrel-test-ab12Cd. No '/' is added, so parent must already end in one.
  std::string pattern = parent + "kindrel-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    Throw(std::string("cannot create a temporary folder (") + std::strerror(errno) + ")", pattern);
  }
  // The trailing '/' lets PathOf join a relative path by plain concatenation.
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  // Errors go to error instead of throwing, because a destructor must not throw. A failed first
  // removal leads to a second attempt after access is restored.
  std::error_code error;
  fs::remove_all(path_, error);
  if (!error) {
    return;
  }
  // A test may have taken write access away from a folder; give it back.
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  // The iterator does not visit the root itself, so the root's rights are restored separately
  // before the last removal.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

std::string TempDir::PathOf(const std::string &relative) const {
  return path_ + Slashed(relative);
}

void TempDir::WriteFile(const std::string &relative, const std::string &bytes) const {
  const fs::path path = PathOf(relative);
  std::error_code error;
  // Errors are ignored here; a missing parent then shows up as a failed stream and the throw
  // below.
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The check comes after close, so it also catches a failed flush of buffered bytes.
  if (!out) {
    Throw("cannot write", path.string());
  }
}

std::string TempDir::ReadFile(const std::string &relative) const {
  const std::string path = PathOf(relative);
  std::ifstream in(path, std::ios::binary);
  // Opening a folder as an ifstream can succeed, so a folder is refused explicitly instead of
  // being read as empty.
  if (!in || fs::is_directory(path)) {
    Throw("cannot read", path);
  }
  return Whole(in);
}

bool TempDir::Exists(const std::string &relative) const {
  std::error_code error;
  // symlink_status does not follow links, so a dangling symbolic link counts as existing; a lookup
  // error counts as absent.
  return fs::exists(fs::symlink_status(PathOf(relative), error));
}

void TempDir::MakeFolder(const std::string &relative) const {
  std::error_code error;
  fs::create_directories(PathOf(relative), error);
  if (error) {
    Throw("cannot create folder", PathOf(relative));
  }
}

std::map<std::string, std::string> TempDir::Snapshot(const std::string &relativeFolder) const {
  std::map<std::string, std::string> files;
  const fs::path root = PathOf(relativeFolder);
  // Unlike the other helpers, this walk throws std::filesystem's own error when the folder is
  // missing.
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      const std::string relative = entry.path().lexically_relative(root).generic_string();
      std::ifstream in(entry.path(), std::ios::binary);
      if (!in) {
        Throw("cannot read", entry.path().string());
      }
      files[relative] = Whole(in);
    }
  }
  return files;
}

std::set<std::string> TempDir::Folders(const std::string &relativeFolder) const {
  std::set<std::string> folders;
  const fs::path root = PathOf(relativeFolder);
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) {
      folders.insert(entry.path().lexically_relative(root).generic_string());
    }
  }
  return folders;
}

} // namespace kindrel
