#pragma once

#include "DryRunNode.h"
#include "FileSystem.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kindrel {

// A file system that reads through to another one and keeps every change in
// memory: files created, written, cut, replaced and deleted, folders made
// and removed, attributes set. The real manager and the real actions run
// over it unchanged and leave the disk as it was; Changes() then says what
// they would have done. Share modes are not enforced (nothing else sees the
// files held here); opening an existing file for writing still asks the
// real file system, so a read-only or locked file fails as it would.
class DryRunFileSystem : public FileSystem {
public:
  // One file the run touched, by the path it was first named with.
  struct Change {
    std::string path;
    bool existedBefore = false;
    bool existsAfter = false;
    uint64_t sizeBefore = 0;
    uint64_t sizeAfter = 0;
    // Same length and bytes as before (a file written back unchanged).
    bool identical = false;
  };

  // memoryPages: how many written pages are held in memory before the rest
  // go to a scratch file.
  explicit DryRunFileSystem(FileSystem &inner, size_t memoryPages = DryRunPages::DefaultMemoryPages)
      : inner_(inner), pages_(std::make_shared<DryRunPages>(memoryPages)) {}
  ~DryRunFileSystem() override;

  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> OpenToReplace(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> Create(const std::string &path, ShareMode share) override;
  bool DeleteFile(const std::string &path) override;
  bool FileExists(const std::string &path) override;
  bool DirectoryExists(const std::string &path) override;
  bool ForceDirectories(const std::string &path) override;
  bool RemoveDirectory(const std::string &path) override;
  bool ReplaceFile(const std::string &replaced, const std::string &replacement) override;
  bool SetAttributes(const std::string &path, FileAttributes attributes) override;
  bool GetAttributes(const std::string &path, FileAttributes &attributes) override;
  bool SetExecutable(const std::string &path) override;
  std::string SpelledOnDisk(const std::string &folder, const std::string &relative) override {
    return inner_.SpelledOnDisk(folder, relative);
  }
  // Pages held in memory, of all the files the run wrote.
  size_t PagesInMemory() const { return pages_->PagesInMemory(); }
  // What the run wrote itself is a file; the rest is as on disk.
  bool IsLink(const std::string &path) override { return !Find(path) && inner_.IsLink(path); }
  uint32_t Refusal(const std::string &path, PathChange change) override;

  // The files whose state differs from the real one, by path.
  std::vector<Change> Changes();
  // Folders made that did not exist, outermost first.
  std::vector<std::string> FoldersMade() const;
  // Opens the real file, as it was before the run.
  std::unique_ptr<File> OpenBefore(const std::string &path);
  // False when no byte of size bytes from offset was written by the run
  // (path as given to the other calls). A file the run created or replaced
  // whole counts as written everywhere.
  bool Untouched(const std::string &path, uint64_t offset, uint64_t size);

  // The key a path is known by: separators made one, letter case folded,
  // as the real adapter finds names regardless of case.
  static std::string Key(const std::string &path);

private:
  std::shared_ptr<DryRunNode> Find(const std::string &path) const;
  std::unique_ptr<File> OpenWritable(const std::string &path, ShareMode share, bool toReplace);
  // The node for an existing file, made from the real one on first use.
  std::shared_ptr<DryRunNode> Existing(const std::string &path);
  bool ParentExists(const std::string &path);
  bool SameBytes(DryRunNode &node, const std::string &path);

  FileSystem &inner_;
  std::shared_ptr<DryRunPages> pages_;
  std::map<std::string, std::shared_ptr<DryRunNode>> nodes_;
  std::map<std::string, std::string> foldersMade_; // key -> path
  std::set<std::string> foldersRemoved_;
};

} // namespace kindrel
