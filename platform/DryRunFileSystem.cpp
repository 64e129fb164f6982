/*
 * Layers a record of changes over another FileSystem. nodes_ maps each path key to a DryRunNode
 * holding a file's state after the run, foldersMade_ holds folders the run created, and any path
 * in neither falls through to inner_. A node is made from the real file on first use, or fresh on
 * create and delete. A deleted file therefore stays in nodes_ with exists false and hides the real
 * one. Before each step that would change the disk, inner_.Refusal is asked so the dry run fails
 * where the real call would. Changes, FoldersMade, OpenBefore and Untouched then compare this view
 * with the unchanged disk.
 */
#include "DryRunFileSystem.h"

#include "DryRunFile.h"
#include "SystemError.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kindrel {

namespace {

// The folder part of a key or path, without its separator; empty at the top.
std::string ParentOf(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool Fail(uint32_t code) {
  SetLastSystemError(code);
  return false;
}

} // namespace

DryRunFileSystem::~DryRunFileSystem() = default;

std::string DryRunFileSystem::Key(const std::string &path) {
  std::string key;
  key.reserve(path.size());
  for (const char c : path) {
    // Backslashes become slashes, and a run of separators collapses to one. For example,
    // "C:\Games\\Mod\" becomes "c:/games/mod".
    const char unified = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    if (unified == '/' && !key.empty() && key.back() == '/')
      continue;
    key += unified;
  }
  // A lone "/" is kept, so the root keeps a non-empty key.
  while (key.size() > 1 && key.back() == '/')
    key.pop_back();
  return key;
}

std::shared_ptr<DryRunNode> DryRunFileSystem::Find(const std::string &path) const {
  const auto it = nodes_.find(Key(path));
  return it == nodes_.end() ? nullptr : it->second;
}

std::shared_ptr<DryRunNode> DryRunFileSystem::Existing(const std::string &path) {
  if (auto node = Find(path)) {
    // A node the run deleted answers as missing without asking the disk.
    if (node->exists)
      return node;
    SetLastSystemError(SystemError::FileNotFound);
    return nullptr;
  }
  // The real handle becomes the node's base and stays open, so pages are read from disk lazily.
  auto base = inner_.OpenRead(path, ShareMode::ReadWrite);
  const int64_t length = base ? base->Size() : -1;
  if (length < 0)
    return nullptr;
  auto node = std::make_shared<DryRunNode>(pages_, std::move(base), uint64_t(length), path);
  nodes_[Key(path)] = node;
  return node;
}

bool DryRunFileSystem::ParentExists(const std::string &path) {
  const std::string parent = ParentOf(path);
  // A path with no separator counts as having a parent. The trailing separator matches the folder
  // form the other folder calls are given.
  return parent.empty() || DirectoryExists(parent + "/");
}

std::unique_ptr<File> DryRunFileSystem::OpenRead(const std::string &path, ShareMode) {
  if (auto node = Existing(path))
    return std::make_unique<DryRunFile>(node);
  return nullptr;
}

std::unique_ptr<File> DryRunFileSystem::OpenReadWrite(const std::string &path, ShareMode share) {
  return OpenWritable(path, share, false);
}

std::unique_ptr<File> DryRunFileSystem::OpenToReplace(const std::string &path, ShareMode share) {
  return OpenWritable(path, share, true);
}

std::unique_ptr<File> DryRunFileSystem::OpenWritable(const std::string &path, ShareMode share,
                                                     bool toReplace) {
  auto node = Find(path);
  if (!node) {
    // The real file must let itself be opened so; the probe changes nothing.
    if (!(toReplace ? inner_.OpenToReplace(path, share) : inner_.OpenReadWrite(path, share)))
      return nullptr;
    node = Existing(path);
  } else if (!node->exists) {
    SetLastSystemError(SystemError::FileNotFound);
    return nullptr;
  } else if (node->readOnly) {
    SetLastSystemError(SystemError::AccessDenied);
    return nullptr;
  }
  return node ? std::make_unique<DryRunFile>(node) : nullptr;
}

std::unique_ptr<File> DryRunFileSystem::Create(const std::string &path, ShareMode) {
  auto old = Find(path);
  uint32_t refusal = SystemError::Success;
  if (old && old->exists) {
    // A file the run wrote or marked itself answers for itself; one still as
    // it is on disk is asked about there.
    if (old->attributesSet || !old->HasBase())
      refusal = old->readOnly ? SystemError::AccessDenied : SystemError::Success;
    else
      refusal = inner_.Refusal(path, PathChange::Write);
  } else if (!ParentExists(path)) {
    refusal = SystemError::PathNotFound;
  } else if (!old) {
    // A folder in the file's place, a folder that takes no new entries, a
    // name too long: the real open fails on each.
    refusal = inner_.Refusal(path, PathChange::Write);
  }
  if (refusal != SystemError::Success) {
    SetLastSystemError(refusal);
    return nullptr;
  }
  // The new empty node replaces any old one under the same key, but keeps the old node's first
  // path, so Changes reports the file under one spelling.
  auto node = std::make_shared<DryRunNode>(pages_, old ? old->path : path);
  nodes_[Key(path)] = node;
  return std::make_unique<DryRunFile>(node);
}

bool DryRunFileSystem::DeleteFile(const std::string &path) {
  // FileExists has already set the error: FileNotFound for a file the run deleted, or whatever the
  // real file system set.
  if (!FileExists(path))
    return false;
  // Only a real file needs the disk's consent; a file only the run created can be deleted freely.
  if (inner_.FileExists(path))
    if (const uint32_t refusal = inner_.Refusal(path, PathChange::Remove))
      return Fail(refusal);
  auto node = Find(path);
  if (!node) {
    node = std::make_shared<DryRunNode>(pages_, path);
    nodes_[Key(path)] = node;
  }
  // The node stays in nodes_ so later lookups do not fall through to the real file; cutting it to
  // zero gives its pages back to the store.
  node->exists = false;
  node->Resize(0);
  return true;
}

bool DryRunFileSystem::FileExists(const std::string &path) {
  if (auto node = Find(path))
    return node->exists || Fail(SystemError::FileNotFound);
  return inner_.FileExists(path);
}

bool DryRunFileSystem::DirectoryExists(const std::string &path) {
  const std::string key = Key(path);
  // A removed key answers as missing before the made folders or the disk are consulted.
  if (foldersRemoved_.count(key))
    return Fail(SystemError::PathNotFound);
  return foldersMade_.count(key) || inner_.DirectoryExists(path);
}

bool DryRunFileSystem::ForceDirectories(const std::string &path) {
  std::string trimmed = path;
  // Trailing separators are cut, but a lone one is kept, as in Key.
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
    trimmed.pop_back();
  if (trimmed.empty() || DirectoryExists(trimmed + "/"))
    return true;
  if (FileExists(trimmed))
    return Fail(SystemError::AlreadyExists);
  const std::string parent = ParentOf(trimmed);
  // Parents are made first, so outer folders are recorded before inner ones. For "a/b/c/" with
  // only "a" on disk, "a/b" is recorded, then "a/b/c".
  if (!parent.empty() && !ForceDirectories(parent + "/")) {
    // A file above the folder: the path is not found below it.
    if (LastSystemError() == SystemError::AlreadyExists)
      SetLastSystemError(SystemError::PathNotFound);
    return false;
  }
  const std::string key = Key(trimmed);
  // A folder already on disk is not recorded, so FoldersMade lists only folders that are new.
  if (!inner_.DirectoryExists(trimmed + "/")) {
    if (const uint32_t refusal = inner_.Refusal(trimmed, PathChange::MakeFolder))
      return Fail(refusal);
    foldersMade_[key] = trimmed;
  }
  foldersRemoved_.erase(key);
  return true;
}

bool DryRunFileSystem::RemoveDirectory(const std::string &path) {
  const std::string key = Key(path);
  if (!DirectoryExists(path))
    return false;
  // Only what this run made is known to be empty: the real folders are not
  // listed.
  if (!foldersMade_.count(key))
    return Fail(SystemError::DirNotEmpty);
  const std::string inside = key + "/";
  // Nodes the run deleted have exists false and do not count as contents.
  for (const auto &[nodeKey, node] : nodes_)
    if (node->exists && nodeKey.starts_with(inside))
      return Fail(SystemError::DirNotEmpty);
  // Subfolders the run made under this folder also keep it from being removed.
  for (const auto &[folderKey, folder] : foldersMade_)
    if (folderKey.starts_with(inside))
      return Fail(SystemError::DirNotEmpty);
  foldersMade_.erase(key);
  return true;
}

bool DryRunFileSystem::ReplaceFile(const std::string &replaced, const std::string &replacement) {
  auto target = Existing(replaced);
  // The replacement is looked up only once the target is known to exist; either failing leaves the
  // error from Existing.
  auto source = target ? Existing(replacement) : nullptr;
  if (!source)
    return false;
  // The rename takes the old name's entry out of its folder.
  if (inner_.FileExists(replaced))
    if (const uint32_t refusal = inner_.Refusal(replaced, PathChange::Remove))
      return Fail(refusal);
  // The content is copied into a fresh node rather than moving the source node, so the result
  // keeps the target's first path. Having no base, the new node counts as written everywhere.
  auto moved = std::make_shared<DryRunNode>(pages_, target->path);
  // The edit's bytes take the old file's name and attributes.
  std::vector<uint8_t> page(DryRunNode::PageSize);
  // The copy goes one page at a time. With a page size P, a source of 2P+1 bytes takes three
  // rounds, the last of one byte.
  for (uint64_t at = 0; at < source->Length(); at += page.size()) {
    const size_t n = size_t(std::min<uint64_t>(page.size(), source->Length() - at));
    if (!source->ReadAt(at, page.data(), n) || !moved->WriteAt(at, page.data(), n))
      return false;
  }
  moved->readOnly = target->readOnly;
  moved->attributesSet = target->attributesSet;
  nodes_[Key(replaced)] = moved;
  // The replacement's name is left as a deleted node, so it no longer reads through to any real
  // file of that name.
  source->exists = false;
  source->Resize(0);
  return true;
}

bool DryRunFileSystem::SetAttributes(const std::string &path, FileAttributes attributes) {
  auto node = Existing(path);
  if (!node)
    return false;
  // Another account's file, or one on a read-only mount, keeps its bits.
  if (node->HasBase())
    if (const uint32_t refusal = inner_.Refusal(path, PathChange::Chmod))
      return Fail(refusal);
  // Only ReadOnly is kept; any other attribute value reads back as Normal.
  node->readOnly = attributes == FileAttributes::ReadOnly;
  node->attributesSet = true;
  return true;
}

bool DryRunFileSystem::GetAttributes(const std::string &path, FileAttributes &attributes) {
  auto node = Find(path);
  if (!node)
    return inner_.GetAttributes(path, attributes);
  if (!node->exists)
    return Fail(SystemError::FileNotFound);
  // A real file whose attributes the run never set still reports what the disk says.
  if (!node->attributesSet && node->HasBase())
    return inner_.GetAttributes(path, attributes);
  attributes = node->readOnly ? FileAttributes::ReadOnly : FileAttributes::Normal;
  return true;
}

bool DryRunFileSystem::SetExecutable(const std::string &path) {
  auto node = Existing(path);
  if (!node)
    return false;
  // Only the node records the flag; the disk is not asked.
  node->executable = true;
  return true;
}

uint32_t DryRunFileSystem::Refusal(const std::string &path, PathChange change) {
  // What the run made itself it may change again.
  if (Find(path) || foldersMade_.count(Key(path)))
    return SystemError::Success;
  return inner_.Refusal(path, change);
}

std::unique_ptr<File> DryRunFileSystem::OpenBefore(const std::string &path) {
  return inner_.OpenRead(path, ShareMode::ReadWrite);
}

bool DryRunFileSystem::Untouched(const std::string &path, uint64_t offset, uint64_t size) {
  auto node = Find(path);
  // A path without a node is untouched. A deleted node counts as touched whatever the range.
  return !node || (node->exists && !node->Written(offset, size));
}

bool DryRunFileSystem::SameBytes(DryRunNode &node, const std::string &path) {
  auto before = OpenBefore(path);
  // Different lengths settle it without reading any bytes.
  if (!before || uint64_t(before->Size()) != node.Length())
    return false;
  std::vector<uint8_t> a(DryRunNode::PageSize);
  std::vector<uint8_t> b(DryRunNode::PageSize);
  for (uint64_t at = 0; at < node.Length(); at += DryRunNode::PageSize) {
    const size_t n = size_t(std::min<uint64_t>(DryRunNode::PageSize, node.Length() - at));
    // Pages the run never wrote read through to the same real bytes, so only written pages are
    // compared.
    if (!node.Written(at, n))
      continue;
    if (before->Seek(int64_t(at), SeekOrigin::Begin) < 0)
      return false;
    // Read can return fewer bytes than asked, so it is repeated until the page is filled; a zero
    // return means the real file ended early.
    for (size_t got = 0; got < n;) {
      const size_t r = before->Read(a.data() + got, n - got);
      if (r == 0)
        return false;
      got += r;
    }
    if (!node.ReadAt(at, b.data(), n) ||
        !std::equal(a.begin(), a.begin() + ptrdiff_t(n), b.begin()))
      return false;
  }
  return true;
}

std::vector<DryRunFileSystem::Change> DryRunFileSystem::Changes() {
  std::vector<Change> changes;
  for (const auto &[key, node] : nodes_) {
    Change change;
    change.path = node->path;
    auto before = OpenBefore(node->path);
    // The real file is opened afresh, so "before" means the disk as it stands now.
    change.existedBefore = before != nullptr;
    // A negative size from the real file is counted as zero.
    change.sizeBefore = before ? uint64_t(std::max<int64_t>(before->Size(), 0)) : 0;
    // The handle is released before SameBytes opens its own.
    before.reset();
    change.existsAfter = node->exists;
    change.sizeAfter = node->exists ? node->Length() : 0;
    // A file created and then deleted within the run left nothing behind.
    if (!change.existedBefore && !change.existsAfter)
      continue;
    change.identical = change.existedBefore && change.existsAfter && SameBytes(*node, node->path);
    // Opened and read, or written back unchanged, with the read-only bit
    // as it was: not a change.
    FileAttributes real = FileAttributes::Normal;
    const bool sameAttributes =
        !node->attributesSet || (inner_.GetAttributes(node->path, real) &&
                                 (real == FileAttributes::ReadOnly) == node->readOnly);
    if (change.identical && sameAttributes)
      continue;
    changes.push_back(change);
  }
  return changes;
}

std::vector<std::string> DryRunFileSystem::FoldersMade() const {
  std::vector<std::string> folders;
  for (const auto &[key, path] : foldersMade_)
    folders.push_back(path);
  // Keys sort a folder before what is inside it.
  return folders;
}

} // namespace kindrel
