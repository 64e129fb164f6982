/*
 * Forwards each FileSystem call unchanged to another file system held by reference, returning its
 * result as is. A test double derives from it and overrides only the calls it watches or breaks;
 * its overrides can still call inner_ for the real work, and every call it leaves alone reaches
 * the inner one with the same arguments.
 */
#pragma once

#include "platform/FileSystem.h"

namespace kindrel {

// Passes every call to another file system: test doubles derive from it and
// override only the calls they watch or break.
class ForwardingFileSystem : public FileSystem {
public:
  // Only a reference is kept, so the inner file system must outlive this object and any double
  // built on it.
  explicit ForwardingFileSystem(FileSystem &inner) : inner_(inner) {}

  // Files come straight from the inner file system, unwrapped, so their reads and writes are not
  // seen here.
  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) override {
    return inner_.OpenRead(path, share);
  }
  std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode share) override {
    return inner_.OpenReadWrite(path, share);
  }
  std::unique_ptr<File> OpenToReplace(const std::string &path, ShareMode share) override {
    return inner_.OpenToReplace(path, share);
  }
  std::unique_ptr<File> Create(const std::string &path, ShareMode share) override {
    return inner_.Create(path, share);
  }
  bool DeleteFile(const std::string &path) override { return inner_.DeleteFile(path); }
  bool FileExists(const std::string &path) override { return inner_.FileExists(path); }
  bool DirectoryExists(const std::string &path) override { return inner_.DirectoryExists(path); }
  bool ForceDirectories(const std::string &path) override { return inner_.ForceDirectories(path); }
  bool RemoveDirectory(const std::string &path) override { return inner_.RemoveDirectory(path); }
  bool ReplaceFile(const std::string &replaced, const std::string &replacement) override {
    return inner_.ReplaceFile(replaced, replacement);
  }
  bool SetAttributes(const std::string &path, FileAttributes attributes) override {
    return inner_.SetAttributes(path, attributes);
  }
  bool GetAttributes(const std::string &path, FileAttributes &attributes) override {
    return inner_.GetAttributes(path, attributes);
  }
  bool SetExecutable(const std::string &path) override { return inner_.SetExecutable(path); }
  std::string SpelledOnDisk(const std::string &folder, const std::string &relative) override {
    return inner_.SpelledOnDisk(folder, relative);
  }
  bool IsLink(const std::string &path) override { return inner_.IsLink(path); }
  uint32_t Refusal(const std::string &path, PathChange change) override {
    return inner_.Refusal(path, change);
  }

protected:
  // Protected so derived doubles can forward around their own checks.
  FileSystem &inner_;
};

} // namespace kindrel
