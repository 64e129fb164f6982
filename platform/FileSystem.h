#pragma once

#include "File.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kindrel {

// How other handles may use a file while this one is open. On POSIX these
// map to OFD locks, so two Kindrel processes (or two handles in one process)
// conflict as on Windows; other programs are not held back.
enum class ShareMode {
  None,      // exclusive: no other handle may open the file with a lock
  Read,      // others may read
  ReadWrite, // full sharing: no lock is taken
};

enum class FileAttributes { Normal, ReadOnly };

// A change a dry run asks about before it pretends to make it.
enum class PathChange {
  Write,      // open the file for writing, making it when it is missing
  Remove,     // unlink the entry, or rename another file over it
  MakeFolder, // make the folder
  Chmod,      // change the file's attributes
};

// The file system port. Paths are UTF-8: a folder with a trailing separator
// followed by a relative path with backslashes ("models\gta3.img"). Adapters
// turn every backslash into the native separator and find an existing path
// component regardless of letter case when the exact name is absent.
// Failures return null/false and set the thread's last system error.
class FileSystem {
public:
  virtual ~FileSystem() = default;

  virtual std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) = 0;
  // Opens an existing file for reading and writing.
  virtual std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode share) = 0;
  // Opens an existing file that the caller will put another file in the
  // place of (ReplaceFile), never writing it: checked and held as
  // OpenReadWrite would, but a file with other names (hard links) is taken
  // too, as nothing is written through it.
  virtual std::unique_ptr<File> OpenToReplace(const std::string &path, ShareMode share) {
    return OpenReadWrite(path, share);
  }
  // Creates the file, truncating an existing one, for reading and writing.
  virtual std::unique_ptr<File> Create(const std::string &path, ShareMode share) = 0;

  virtual bool DeleteFile(const std::string &path) = 0;
  virtual bool FileExists(const std::string &path) = 0;
  virtual bool DirectoryExists(const std::string &path) = 0;
  // Creates the folder and every missing parent; true when it exists after.
  virtual bool ForceDirectories(const std::string &path) = 0;
  // Removes the folder only when it is empty.
  virtual bool RemoveDirectory(const std::string &path) = 0;
  // Puts the file replacement in the place of the existing file replaced, in
  // one step: a reader, or the disk after a crash, sees the one or the
  // other, never a mix. The replaced file's permissions (and its owner, as
  // far as the process may set it) carry over.
  virtual bool ReplaceFile(const std::string &replaced, const std::string &replacement) = 0;
  virtual bool SetAttributes(const std::string &path, FileAttributes attributes) = 0;
  virtual bool GetAttributes(const std::string &path, FileAttributes &attributes) = 0;
  // Lets the file be started as a program (an uninstaller must be).
  virtual bool SetExecutable(const std::string &path) = 0;
  // relative (below folder, backslashes) with each part that exists spelled
  // as the disk spells it, letter case included; the rest as given.
  virtual std::string SpelledOnDisk(const std::string &folder, const std::string &relative) {
    (void)folder;
    return relative;
  }
  // Whether the path's last part is a symbolic link (whatever it leads to).
  virtual bool IsLink(const std::string &path) {
    (void)path;
    return false;
  }
  // The code the change of path would fail with now, or 0 when the system
  // would let it be made; nothing is changed. Missing folders above the path
  // count as made by the caller: the nearest existing one must take new
  // entries, and every missing name must fit. Whether the caller really made
  // them is its own business.
  virtual uint32_t Refusal(const std::string &path, PathChange change) = 0;
};

} // namespace kindrel
