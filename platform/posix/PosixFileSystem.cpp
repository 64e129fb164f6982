#include "PosixFileSystem.h"

#include "FoldCase.h"
#include "PosixFile.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace kindrel {

namespace {

std::vector<std::string> SplitComponents(const std::string &path) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    if (end > start) {
      components.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return components;
}

// The entry of folder that matches name without regard to case. When several
// entries differ only in case the smallest is taken, so the answer does not
// depend on the order of the folder listing.
std::optional<std::string> FindIgnoringCase(const std::string &folder, const std::string &name) {
  DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    return std::nullopt;
  }
  const std::string wanted = FoldCase(name);
  std::optional<std::string> found;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate == "." || candidate == "..") {
      continue;
    }
    if (FoldCase(candidate) == wanted && (!found || candidate < *found)) {
      found = candidate;
    }
  }
  ::closedir(dir);
  return found;
}

std::string ParentOf(std::string native) {
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : native.substr(0, slash);
}

bool IsDirectory(const std::string &native) {
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT alone does not say whether the file or its folder is missing; the
// two are different codes on Windows.
uint32_t ErrorForPath(int err, const std::string &native) {
  if (err == ENOENT) {
    return IsDirectory(ParentOf(native)) ? SystemError::FileNotFound : SystemError::PathNotFound;
  }
  return SystemErrorFromErrno(err);
}

bool Fail(uint32_t code) {
  SetLastSystemError(code);
  return false;
}

int OpenRetrying(const std::string &native, int flags) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Success, or the code that fails the open.
uint32_t LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0; // to the end of the file, however far it grows
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    return SystemError::Success;
  }
  if (errno == EAGAIN || errno == EACCES) {
    return SystemError::SharingViolation;
  }
  // No lock support on this file system (EINVAL, ENOLCK, EOPNOTSUPP): the
  // file opens unlocked rather than not at all.
  return SystemError::Success;
}

// ReadToReplace: opened for writing, to fail and hold as a write would,
// but never written through.
enum class Access { Read, ReadPreferWrite, ReadWrite, ReadToReplace };

std::unique_ptr<File> OpenNative(const std::string &path, Access access, ShareMode share,
                                 bool create) {
  const std::string native = PosixFileSystem::NativePath(path);
  const int extra = create ? O_CREAT : 0;
  bool writable = access != Access::Read;
  // Without O_NONBLOCK, opening a FIFO for reading waits for a writer that
  // may never come; the open must return so that the checks below refuse it.
  // Nothing is written through a symbolic link: one planted in the game
  // folder would carry the write to a file outside it, or create one there.
  int fd = OpenRetrying(native, (writable ? O_RDWR | O_NOFOLLOW : O_RDONLY) | extra | O_NONBLOCK);
  if (fd < 0 && access == Access::ReadPreferWrite &&
      (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY || errno == ELOOP)) {
    writable = false;
    fd = OpenRetrying(native, O_RDONLY | O_NONBLOCK);
  }
  if (fd < 0) {
    SetLastSystemError(errno == ELOOP ? SystemError::AccessDenied : ErrorForPath(errno, native));
    return nullptr;
  }
  auto file = std::make_unique<PosixFile>(fd);

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    SetLastSystemError(SystemErrorFromErrno(errno));
    return nullptr;
  }
  // A pipe or socket has no length and no end to read to: whoever expects
  // a file there would wait on it for good.
  if (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    SetLastSystemError(SystemError::AccessDenied);
    return nullptr;
  }
  // A file with other names (hard links) may have one outside the game
  // folder: a write in place would reach it. Made anew, the path gets a file
  // of its own and the other names keep their bytes; kept, it is refused.
  if (writable && st.st_nlink > 1 && access == Access::ReadPreferWrite) {
    // Wanted for reading: it is read through a handle that cannot write.
    file.reset();
    writable = false;
    fd = OpenRetrying(native, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
      SetLastSystemError(ErrorForPath(errno, native));
      return nullptr;
    }
    file = std::make_unique<PosixFile>(fd);
  } else if (writable && st.st_nlink > 1 && access != Access::ReadToReplace) {
    if (!create) {
      SetLastSystemError(SystemError::AccessDenied);
      return nullptr;
    }
    if (::unlink(native.c_str()) != 0) {
      SetLastSystemError(ErrorForPath(errno, native));
      return nullptr;
    }
    file.reset();
    fd = OpenRetrying(native, O_RDWR | O_NOFOLLOW | O_CREAT | O_EXCL | O_NONBLOCK);
    if (fd < 0) {
      SetLastSystemError(ErrorForPath(errno, native));
      return nullptr;
    }
    file = std::make_unique<PosixFile>(fd);
    // As ReplaceFile: the player's permissions and owner carry over.
    if (::fchmod(fd, st.st_mode & 07777) != 0 ||
        (::fchown(fd, st.st_uid, st.st_gid) != 0 && errno != EPERM)) {
      SetLastSystemError(SystemErrorFromErrno(errno));
      return nullptr;
    }
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    SetLastSystemError(SystemErrorFromErrno(errno));
    return nullptr;
  }

  if (share != ShareMode::ReadWrite) {
    // A write lock needs a descriptor open for writing.
    const short type = share == ShareMode::None && writable ? F_WRLCK : F_RDLCK;
    const uint32_t code = LockWholeFile(fd, type);
    if (code != SystemError::Success) {
      SetLastSystemError(code);
      return nullptr;
    }
    // A holder that deletes the file before letting go (as a run does its
    // lock file) may do so between our open and our lock: the lock is then
    // on a file no longer under the name, and the next one to come makes a
    // new file there and locks that too. Such an open starts again.
    struct stat named {};
    if (::stat(native.c_str(), &named) != 0 || named.st_dev != st.st_dev ||
        named.st_ino != st.st_ino) {
      file.reset();
      return OpenNative(path, access, share, create);
    }
  }

  if (create) {
    int result;
    do {
      result = ::ftruncate(fd, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      SetLastSystemError(SystemErrorFromErrno(errno));
      return nullptr;
    }
  }
  return file;
}

// Whether the folder would let this process add or remove an entry, as the
// kernel judges it for the effective ids.
uint32_t FolderRefusal(const std::string &folder) {
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return SystemErrorFromErrno(errno);
  }
  return SystemError::Success;
}

bool OnReadOnlyMount(const std::string &native) {
  struct statvfs vfs {};
  return ::statvfs(native.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

// A path that does not exist yet: the nearest existing folder above must take
// new entries, and each missing name must fit in it.
uint32_t MissingPathRefusal(const std::string &native) {
  std::string existing = native;
  std::vector<std::string> missing;
  while (true) {
    const size_t slash = existing.rfind('/');
    missing.push_back(slash == std::string::npos ? existing : existing.substr(slash + 1));
    existing = ParentOf(existing);
    struct stat st {};
    if (::stat(existing.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        return SystemError::PathNotFound;
      }
      break;
    }
    if (errno == ENAMETOOLONG) {
      return SystemError::FilenameTooLong;
    }
    if (errno != ENOENT || existing == "/" || existing == ".") {
      return ErrorForPath(errno, existing);
    }
  }
  const long nameMax = ::pathconf(existing.c_str(), _PC_NAME_MAX);
  for (const std::string &name : missing) {
    if (nameMax > 0 && name.size() > size_t(nameMax)) {
      return SystemError::FilenameTooLong;
    }
  }
  if (native.size() >= PATH_MAX) {
    return SystemError::FilenameTooLong;
  }
  return FolderRefusal(existing);
}

} // namespace

std::string PosixFileSystem::NativePath(const std::string &path) {
  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (slashed.empty()) {
    return slashed;
  }
  // A path that exists as written needs no search: one call instead of one
  // per component, and most paths are written as they are on disk.
  struct stat whole {};
  if (::lstat(slashed.c_str(), &whole) == 0) {
    return slashed;
  }
  // A file about to be made mostly lies in a folder that exists as written:
  // then only its own name is searched for. Paths the walk below would
  // reshape (doubled or trailing slashes) take the walk.
  const size_t slash = slashed.rfind('/');
  if (errno == ENOENT && slash != std::string::npos && slash > 0 && slash + 1 < slashed.size() &&
      slashed.find("//") == std::string::npos) {
    const std::string folder = slashed.substr(0, slash + 1);
    const std::string name = slashed.substr(slash + 1);
    struct stat st {};
    if (name != "." && name != ".." && ::lstat(folder.c_str(), &st) == 0) {
      const std::optional<std::string> real = FindIgnoringCase(folder, name);
      return real ? folder + *real : slashed;
    }
  }

  const std::vector<std::string> components = SplitComponents(slashed);
  std::string resolved = slashed.front() == '/' ? "/" : "";
  // Below a component that exists in no case nothing can exist either.
  bool searching = true;
  for (size_t i = 0; i < components.size(); ++i) {
    std::string name = components[i];
    if (searching && name != "." && name != "..") {
      struct stat st {};
      const std::string exact = resolved + name;
      if (::lstat(exact.c_str(), &st) != 0) {
        if (errno != ENOENT) {
          searching = false;
        } else if (auto real = FindIgnoringCase(resolved, name)) {
          name = *real;
        } else {
          searching = false;
        }
      }
    }
    resolved += name;
    if (i + 1 < components.size()) {
      resolved += '/';
    }
  }
  if (slashed.back() == '/' && resolved.back() != '/') {
    resolved += '/';
  }
  return resolved;
}

std::unique_ptr<File> PosixFileSystem::OpenRead(const std::string &path, ShareMode share) {
  return OpenNative(path, share == ShareMode::None ? Access::ReadPreferWrite : Access::Read, share,
                    false);
}

std::unique_ptr<File> PosixFileSystem::OpenReadWrite(const std::string &path, ShareMode share) {
  return OpenNative(path, Access::ReadWrite, share, false);
}

std::unique_ptr<File> PosixFileSystem::OpenToReplace(const std::string &path, ShareMode share) {
  return OpenNative(path, Access::ReadToReplace, share, false);
}

std::unique_ptr<File> PosixFileSystem::Create(const std::string &path, ShareMode share) {
  return OpenNative(path, Access::ReadWrite, share, true);
}

bool PosixFileSystem::DeleteFile(const std::string &path) {
  const std::string native = NativePath(path);
  if (::unlink(native.c_str()) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  return true;
}

bool PosixFileSystem::RemoveDirectory(const std::string &path) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  if (::rmdir(native.c_str()) != 0) {
    // ENOTEMPTY and EEXIST both mean the folder still holds something.
    return Fail(errno == ENOTEMPTY || errno == EEXIST ? SystemError::DirNotEmpty
                                                      : ErrorForPath(errno, native));
  }
  return true;
}

bool PosixFileSystem::ReplaceFile(const std::string &replaced, const std::string &replacement) {
  const std::string target = NativePath(replaced);
  const std::string source = NativePath(replacement);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    return Fail(ErrorForPath(errno, target));
  }
  // Put in place of a link, the file would turn the player's link into a
  // file of its own.
  if (S_ISLNK(st.st_mode)) {
    return Fail(SystemError::AccessDenied);
  }
  if (::chmod(source.c_str(), st.st_mode & 07777) != 0) {
    return Fail(ErrorForPath(errno, source));
  }
  // A run as root must not leave the player's file owned by root; anyone
  // else cannot give a file away and keeps the owner it has.
  if (::chown(source.c_str(), st.st_uid, st.st_gid) != 0 && errno != EPERM) {
    return Fail(ErrorForPath(errno, source));
  }
  if (::rename(source.c_str(), target.c_str()) != 0) {
    return Fail(ErrorForPath(errno, source));
  }
  return true;
}

bool PosixFileSystem::FileExists(const std::string &path) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  return S_ISREG(st.st_mode);
}

bool PosixFileSystem::DirectoryExists(const std::string &path) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  return S_ISDIR(st.st_mode);
}

bool PosixFileSystem::ForceDirectories(const std::string &path) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  if (native.empty()) {
    return Fail(SystemError::PathNotFound);
  }
  size_t end = native.find('/', 1);
  while (true) {
    const bool last = end == std::string::npos;
    const std::string prefix = last ? native : native.substr(0, end);
    if (::mkdir(prefix.c_str(), 0777) != 0) {
      if (errno != EEXIST) {
        return Fail(ErrorForPath(errno, prefix));
      }
      if (!IsDirectory(prefix)) {
        // A file holds the name: on Windows the folder "already exists" when
        // it is the last component, and the path is not found below it.
        return Fail(last ? SystemError::AlreadyExists : SystemError::PathNotFound);
      }
    }
    if (last) {
      return true;
    }
    end = native.find('/', end + 1);
  }
}

bool PosixFileSystem::SetAttributes(const std::string &path, FileAttributes attributes) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  // chmod follows a link: the change would reach a file outside the folder.
  if (S_ISLNK(st.st_mode)) {
    return Fail(SystemError::AccessDenied);
  }
  mode_t mode = st.st_mode & 07777;
  if (attributes == FileAttributes::ReadOnly) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (::chmod(native.c_str(), mode) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  return true;
}

bool PosixFileSystem::SetExecutable(const std::string &path) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  const mode_t mode = (st.st_mode & 07777) | ((st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2);
  if (::chmod(native.c_str(), mode) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  return true;
}

bool PosixFileSystem::GetAttributes(const std::string &path, FileAttributes &attributes) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) {
    return Fail(ErrorForPath(errno, native));
  }
  attributes = (st.st_mode & S_IWUSR) != 0 ? FileAttributes::Normal : FileAttributes::ReadOnly;
  return true;
}

std::string PosixFileSystem::SpelledOnDisk(const std::string &folder, const std::string &relative) {
  std::string base = NativePath(folder);
  if (!base.empty() && base.back() != '/')
    base += '/';
  const std::string native = NativePath(base + relative);
  // The folder's own spelling is not the record's business: only the part
  // below it is taken, and only when the lookup kept the folder as it was.
  if (native.size() != base.size() + relative.size() || native.compare(0, base.size(), base) != 0)
    return relative;
  std::string spelled = native.substr(base.size());
  for (size_t i = 0; i < spelled.size(); ++i)
    if (relative[i] == '\\')
      spelled[i] = '\\';
  return spelled;
}

bool PosixFileSystem::IsLink(const std::string &path) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  struct stat st {};
  return ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

uint32_t PosixFileSystem::Refusal(const std::string &path, PathChange change) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') {
    native.pop_back();
  }
  if (native.empty()) {
    return SystemError::PathNotFound;
  }
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      return ErrorForPath(errno, native);
    }
    // Nothing there to remove or to change.
    if (change == PathChange::Remove || change == PathChange::Chmod) {
      return ErrorForPath(errno, native);
    }
    return MissingPathRefusal(native);
  }
  switch (change) {
  case PathChange::Write:
    // As OpenNative: no write through a link, nor into a folder, pipe or
    // socket.
    if (!S_ISREG(st.st_mode)) {
      return SystemError::AccessDenied;
    }
    if (::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0) {
      return SystemErrorFromErrno(errno);
    }
    // A file with other names is made anew in its folder.
    return st.st_nlink > 1 ? FolderRefusal(ParentOf(native)) : SystemError::Success;
  case PathChange::Remove: {
    if (S_ISDIR(st.st_mode)) {
      return SystemError::AccessDenied; // unlink: EISDIR
    }
    const std::string folder = ParentOf(native);
    if (const uint32_t code = FolderRefusal(folder); code != SystemError::Success) {
      return code;
    }
    // In a sticky folder only the file's or the folder's owner may remove it.
    struct stat parent {};
    const uid_t self = ::geteuid();
    if (::stat(folder.c_str(), &parent) == 0 && (parent.st_mode & S_ISVTX) != 0 && self != 0 &&
        self != st.st_uid && self != parent.st_uid) {
      return SystemError::AccessDenied;
    }
    return SystemError::Success;
  }
  case PathChange::MakeFolder:
    // ForceDirectories: a folder that exists is fine, anything else holds
    // the name.
    return S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsDirectory(native))
               ? SystemError::Success
               : SystemError::AlreadyExists;
  case PathChange::Chmod:
    if (S_ISLNK(st.st_mode)) {
      return SystemError::AccessDenied;
    }
    if (::geteuid() != 0 && ::geteuid() != st.st_uid) {
      return SystemError::AccessDenied; // chmod: EPERM
    }
    return OnReadOnlyMount(native) ? SystemError::AccessDenied : SystemError::Success;
  }
  return SystemError::Success;
}

} // namespace kindrel
