#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace kindrel {

// The file system on POSIX calls. Backslashes become '/', and a path
// component whose exact name is absent is looked up in its folder without
// regard to letter case (FoldCase); a name found nowhere is kept as given, so
// new files can be created inside an existing folder spelled in another case.
//
// Share modes become OFD locks on the whole file, held until the file is
// closed: ShareMode::None takes a write lock, ShareMode::Read a read lock,
// ShareMode::ReadWrite none. A conflicting lock fails the open with 32. A
// file system without lock support opens files unlocked.
//
// The read-only attribute is the absence of write bits. Stateless; any thread.
class PosixFileSystem : public FileSystem {
public:
  // The path as the system should see it: separators turned into '/' and
  // existing components given their real case (see above). A trailing
  // separator is kept.
  static std::string NativePath(const std::string &path);

  // Without write access OpenRead with ShareMode::None falls back to a read
  // lock: it still excludes writers that lock, but not other read-only
  // openers with ShareMode::None.
  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> OpenToReplace(const std::string &path, ShareMode share) override;
  // The file is truncated only once its lock is held, so a locked file is
  // left intact when Create fails.
  std::unique_ptr<File> Create(const std::string &path, ShareMode share) override;

  bool DeleteFile(const std::string &path) override;
  // True for a regular file (after following symbolic links).
  bool FileExists(const std::string &path) override;
  bool DirectoryExists(const std::string &path) override;
  bool ForceDirectories(const std::string &path) override;
  bool RemoveDirectory(const std::string &path) override;
  bool ReplaceFile(const std::string &replaced, const std::string &replacement) override;
  // ReadOnly clears every write bit; Normal gives the owner write access back.
  // GetAttributes reports ReadOnly when the owner has no write bit.
  bool SetAttributes(const std::string &path, FileAttributes attributes) override;
  // Adds the execute bit wherever the file has a read bit.
  bool SetExecutable(const std::string &path) override;
  std::string SpelledOnDisk(const std::string &folder, const std::string &relative) override;
  bool IsLink(const std::string &path) override;
  uint32_t Refusal(const std::string &path, PathChange change) override;
  bool GetAttributes(const std::string &path, FileAttributes &attributes) override;
};

} // namespace kindrel
