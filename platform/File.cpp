/*
 * Gives the base forms of File's composite calls, each built only on Read, Write, Seek and
 * Position, so an adapter need not supply them. Each reports failure by a short count plus the
 * thread's last system error.
 */
#include "File.h"

#include "SystemError.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kindrel {

size_t File::CopyFrom(File &source, size_t n) {
  // One buffer per thread: copies come chunk by chunk and must not allocate
  // each time.
  thread_local std::vector<uint8_t> buffer(0x100000);
  // Restored at the end, so a copy that reaches n leaves the caller's error as it found it.
  const uint32_t prior = LastSystemError();
  size_t done = 0;
  while (done < n) {
    const size_t want = std::min(buffer.size(), n - done);
    // Cleared before each read: a zero count with the error still 0 means the source ended, which
    // is then reported as 38.
    SetLastSystemError(SystemError::Success);
    const size_t got = source.Read(buffer.data(), want);
    if (got == 0) {
      if (LastSystemError() == SystemError::Success)
        SetLastSystemError(SystemError::HandleEof);
      return done;
    }
    const size_t put = Write(buffer.data(), got);
    done += put;
    if (put != got)
      return done;
  }
  SetLastSystemError(prior);
  return done;
}

size_t File::WritePieces(const std::string_view *pieces, size_t count) {
  size_t done = 0;
  for (size_t i = 0; i < count; ++i) {
    if (pieces[i].empty())
      continue;
    const size_t put = Write(pieces[i].data(), pieces[i].size());
    done += put;
    if (put != pieces[i].size())
      break;
  }
  return done;
}

size_t File::WriteAt(int64_t offset, const void *buffer, size_t n) {
  if (offset < 0) {
    SetLastSystemError(SystemError::InvalidParameter);
    return 0;
  }
  const int64_t position = Position();
  // A failed Position or Seek keeps the error it set, and nothing has been written yet.
  if (position < 0 || Seek(offset, SeekOrigin::Begin) != offset)
    return 0;
  const size_t put = Write(buffer, n);
  if (put != n) {
    // Kept across the seek back, which could otherwise overwrite the write's code.
    const uint32_t code = LastSystemError();
    Seek(position, SeekOrigin::Begin);
    SetLastSystemError(code);
    return put;
  }
  // A position that cannot be put back fails the call.
  return Seek(position, SeekOrigin::Begin) == position ? put : 0;
}

size_t File::ReadAt(int64_t offset, void *buffer, size_t n) {
  if (offset < 0) {
    SetLastSystemError(SystemError::InvalidParameter);
    return 0;
  }
  const int64_t position = Position();
  if (position < 0 || Seek(offset, SeekOrigin::Begin) != offset)
    return 0;
  auto *bytes = static_cast<uint8_t *>(buffer);
  size_t got = 0;
  // A file may hand out less than asked without being at its end.
  while (got < n) {
    const size_t part = Read(bytes + got, n - got);
    if (part == 0)
      break;
    got += part;
  }
  // Taken before the seek back so a read failure's code survives it.
  const uint32_t code = LastSystemError();
  if (Seek(position, SeekOrigin::Begin) != position)
    return 0;
  SetLastSystemError(code);
  return got;
}

} // namespace kindrel
