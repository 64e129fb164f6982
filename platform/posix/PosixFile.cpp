/*
 * Implements File on a POSIX descriptor. Each read and write loops until its count is done, an
 * error occurs or the file ends. Sequential calls (Read, Write, WritePieces and CopyFrom) advance
 * the cached position_ through Moved. The positioned ReadAt and WriteAt use pread and pwrite,
 * which leave the descriptor's offset alone. Seek sets the cache from lseek. Failures come back as
 * a short count or -1, with the code left through SetLastSystemError.
 */
#include "PosixFile.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace kindrel {

namespace {

// Kept below SSIZE_MAX and the kernel's own per-call cap.
constexpr size_t MaxChunk = size_t{1} << 30;

// Turns errno into the platform's code, kept as the last system error.
void SetErrno(int err) {
  SetLastSystemError(SystemErrorFromErrno(err));
}

} // namespace

PosixFile::~PosixFile() {
  ::close(fd_);
}

// While position_ is -1 it stays unknown until the next Seek, since adding to it would give a
// wrong offset.
void PosixFile::Moved(size_t n) {
  if (position_ >= 0)
    position_ += static_cast<int64_t>(n);
}

size_t PosixFile::Read(void *buffer, size_t n) {
  const size_t done = ReadLoop(buffer, n, -1);
  Moved(done);
  return done;
}

size_t PosixFile::ReadAt(int64_t offset, void *buffer, size_t n) {
  // A negative offset would clash with the -1 that tells ReadLoop to use read, so it is refused
  // here.
  if (offset < 0) {
    SetLastSystemError(SystemError::InvalidParameter);
    return 0;
  }
  return ReadLoop(buffer, n, offset);
}

size_t PosixFile::ReadLoop(void *buffer, size_t n, int64_t offset) {
  auto *bytes = static_cast<char *>(buffer);
  size_t done = 0;
  while (done < n) {
    // A 3 GiB request goes as parts of at most 1 GiB, and each part is asked again for whatever
    // the kernel did not return.
    const size_t part = std::min(n - done, MaxChunk);
    const ssize_t got =
        offset < 0 ? ::read(fd_, bytes + done, part)
                   : ::pread(fd_, bytes + done, part, static_cast<off_t>(offset + int64_t(done)));
    if (got < 0) {
      // An interrupted call retries the same part.
      if (errno == EINTR) {
        continue;
      }
      // The bytes read so far are still returned; the caller finds the error in the last system
      // error.
      SetErrno(errno);
      break;
    }
    if (got == 0) {
      break; // end of the file: a short count, not an error
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t PosixFile::Write(const void *buffer, size_t n) {
  const size_t done = WriteLoop(buffer, n, -1);
  Moved(done);
  return done;
}

size_t PosixFile::WriteAt(int64_t offset, const void *buffer, size_t n) {
  // Refused as in ReadAt, since -1 selects write in WriteLoop.
  if (offset < 0) {
    SetLastSystemError(SystemError::InvalidParameter);
    return 0;
  }
  return WriteLoop(buffer, n, offset);
}

size_t PosixFile::WriteLoop(const void *buffer, size_t n, int64_t offset) {
  const auto *bytes = static_cast<const char *>(buffer);
  size_t done = 0;
  while (done < n) {
    const size_t part = std::min(n - done, MaxChunk);
    const ssize_t put =
        offset < 0 ? ::write(fd_, bytes + done, part)
                   : ::pwrite(fd_, bytes + done, part, static_cast<off_t>(offset + int64_t(done)));
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      SetErrno(errno);
      break;
    }
    // Zero written for a non-empty part is taken as a full disk.
    if (put == 0) {
      // A regular file only takes nothing when there is no room left.
      SetLastSystemError(SystemError::DiskFull);
      break;
    }
    done += static_cast<size_t>(put);
  }
  return done;
}

size_t PosixFile::WritePieces(const std::string_view *pieces, size_t count) {
  // Gathered by the kernel a batch at a time; a short write goes on from
  // the byte where it stopped.
  constexpr size_t Batch = 512;
  iovec vectors[Batch];
  size_t done = 0;
  // Example: pieces of 10, 20 and 5 bytes with writev taking 25. Piece 0 is passed whole, leaving
  // 15, and next becomes 1 with skip 15. The next batch then starts 15 bytes into piece 1.
  size_t next = 0; // the first piece not yet handed over whole
  size_t skip = 0; // bytes of it already written
  while (next < count) {
    size_t n = 0;
    size_t bytes = 0;
    // A batch stops at 512 vectors or MaxChunk bytes; a piece cut short by the byte limit goes on
    // in a later batch.
    for (size_t i = next; i < count && n < Batch && bytes < MaxChunk; ++i) {
      const size_t from = i == next ? skip : 0;
      const size_t size = std::min(pieces[i].size() - from, MaxChunk - bytes);
      vectors[n++] = {const_cast<char *>(pieces[i].data()) + from, size};
      bytes += size;
    }
    const ssize_t put = ::writev(fd_, vectors, int(n));
    if (put < 0) {
      if (errno == EINTR)
        continue;
      SetErrno(errno);
      break;
    }
    // bytes is 0 only when the pieces left are all empty. Then a zero write is expected, and the
    // loop below steps past them.
    if (put == 0 && bytes != 0) {
      SetLastSystemError(SystemError::DiskFull);
      break;
    }
    done += size_t(put);
    Moved(size_t(put));
    // Past the pieces the call took whole, into the one it stopped in.
    for (size_t left = size_t(put) + skip; next < count;) {
      if (left < pieces[next].size()) {
        skip = left;
        break;
      }
      left -= pieces[next].size();
      ++next;
      skip = 0;
    }
  }
  return done;
}

int64_t PosixFile::Seek(int64_t offset, SeekOrigin origin) {
  // Answers from the cache without lseek when the target is the known position.
  if (position_ >= 0 && ((origin == SeekOrigin::Begin && offset == position_) ||
                         (origin == SeekOrigin::Current && offset == 0)))
    return position_;
  int whence = SEEK_SET;
  switch (origin) {
  case SeekOrigin::Begin:
    whence = SEEK_SET;
    break;
  case SeekOrigin::Current:
    whence = SEEK_CUR;
    break;
  case SeekOrigin::End:
    whence = SEEK_END;
    break;
  }
  // A Seek by Current 0 with position_ unknown also fills the cache from here.
  const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) {
    SetErrno(errno);
    return -1;
  }
  position_ = static_cast<int64_t>(position);
  return position_;
}

int64_t PosixFile::Position() {
  return Seek(0, SeekOrigin::Current);
}

int64_t PosixFile::Size() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    SetErrno(errno);
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool PosixFile::SetEndOfFile() {
  // Truncates at the current position, found through the cache when it is known.
  const int64_t position = Position();
  if (position < 0) {
    return false;
  }
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(position));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    SetErrno(errno);
    return false;
  }
  return true;
}

size_t PosixFile::CopyFrom(File &source, size_t n) {
  auto *from = dynamic_cast<PosixFile *>(&source);
  if (!from)
    return File::CopyFrom(source, n);
  size_t done = 0;
  while (done < n) {
    // Null offsets use and advance each descriptor's own offset, which is why Moved is called on
    // both files.
    const ssize_t r = ::copy_file_range(from->fd_, nullptr, fd_, nullptr, n - done, 0);
    if (r > 0) {
      done += size_t(r);
      Moved(size_t(r));
      from->Moved(size_t(r));
      continue;
    }
    // The source ended before n bytes: the count so far comes back with HandleEof.
    if (r == 0) {
      SetLastSystemError(SystemError::HandleEof);
      return done;
    }
    if (errno == EINTR)
      continue;
    // Refused for these two files (another file system, say): the copy
    // goes through memory instead.
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == EBADF)
      return done + File::CopyFrom(source, n - done);
    // Any other error stops the copy with the bytes already copied.
    SetErrno(errno);
    return done;
  }
  return done;
}

bool PosixFile::Sync() {
  int result;
  do {
    // fdatasync writes out the data and the metadata needed to read it back, not e.g. access
    // times.
    result = ::fdatasync(fd_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    SetErrno(errno);
    return false;
  }
  return true;
}

} // namespace kindrel
