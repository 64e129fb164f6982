#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kindrel {

enum class SeekOrigin { Begin, Current, End };

// An open file. Closing happens on destruction. Every failing call sets the
// thread's last system error (SystemError.h); a short read at the end of the
// file is not a failure and leaves the error untouched.
class File {
public:
  virtual ~File() = default;

  // Reads up to n bytes at the current position; returns the count read
  // (0 at the end of the file or on failure).
  virtual size_t Read(void *buffer, size_t n) = 0;
  // Writes n bytes at the current position; returns the count written. Less
  // than n means failure (a full disk gives 112).
  virtual size_t Write(const void *buffer, size_t n) = 0;
  // Moves the position; returns the new position or -1 on failure.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Position() = 0;
  // The file's length in bytes, or -1 on failure.
  virtual int64_t Size() = 0;
  // Cuts or extends the file at the current position.
  virtual bool SetEndOfFile() = 0;
  // Waits until what was written reaches the disk (its data and the length;
  // not every time stamp). False on failure.
  virtual bool Sync() = 0;
  // Copies up to n bytes from source's position to this file's position,
  // moving both; returns the count copied. Less than n: the source ended
  // (error 38) or a read or write failed (its error). Adapters may copy
  // inside the kernel; this form goes through a buffer.
  virtual size_t CopyFrom(File &source, size_t n);
  // Writes n bytes at offset and leaves the position where it was; returns
  // the count written (less than n means failure). This form seeks there
  // and back; adapters may write in one call.
  virtual size_t WriteAt(int64_t offset, const void *buffer, size_t n);
  // Reads up to n bytes at offset and leaves the position where it was;
  // returns the count read (less than n at the end of the file or on
  // failure). This form seeks there and back; adapters may read in one call.
  virtual size_t ReadAt(int64_t offset, void *buffer, size_t n);
  // Writes the pieces one after the other at the current position, moving
  // it; returns the count written (less than their total means failure).
  // This form writes piece by piece; adapters may gather them in one call.
  virtual size_t WritePieces(const std::string_view *pieces, size_t count);
};

} // namespace kindrel
