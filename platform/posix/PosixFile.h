#pragma once

#include "platform/File.h"

namespace kindrel {

// A file on a POSIX descriptor. Owns the descriptor (and with it any OFD
// lock taken on it) and closes it on destruction. One thread at a time.
class PosixFile : public File {
public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override;
  PosixFile(const PosixFile &) = delete;
  PosixFile &operator=(const PosixFile &) = delete;

  size_t Read(void *buffer, size_t n) override;
  size_t Write(const void *buffer, size_t n) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Position() override;
  int64_t Size() override;
  bool SetEndOfFile() override;
  bool Sync() override;
  size_t CopyFrom(File &source, size_t n) override;
  size_t WritePieces(const std::string_view *pieces, size_t count) override;
  size_t WriteAt(int64_t offset, const void *buffer, size_t n) override;
  size_t ReadAt(int64_t offset, void *buffer, size_t n) override;

private:
  // write, or pwrite at offset when it is not negative; the count written.
  size_t WriteLoop(const void *buffer, size_t n, int64_t offset);
  // read, or pread at offset when it is not negative; the count read.
  size_t ReadLoop(void *buffer, size_t n, int64_t offset);
  // Adds n to the known position (the descriptor moved by n).
  void Moved(size_t n);

  int fd_;
  // The descriptor's offset as the calls above left it, or -1 when unknown:
  // a position query or a seek to where the file stands needs no system
  // call. Sound because the descriptor is this object's alone.
  int64_t position_ = -1;
};

} // namespace kindrel
