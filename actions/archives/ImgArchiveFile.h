#pragma once

#include "ImgArchive.h"
#include "ImgArchiveWatcher.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kindrel {

// An archive file opened by an archive operation, with positioned reads and
// writes that either do all they were asked or fail with the error set.
// Data is moved through one bounded buffer, never in one piece.
class ImgArchiveFile {
public:
  static constexpr size_t ChunkSize = 0x100000;

  // name is how messages call the archive ("models\gta3.img"); error is
  // where failures are noted, owned by the archive object.
  ImgArchiveFile(std::unique_ptr<File> file, std::string name, ImgError &error);

  // Opens an existing archive file for editing in place; null with the
  // system error set (2 when it does not exist).
  static std::unique_ptr<File> OpenExisting(FileSystem &files, const std::string &path);

  // Reads exactly n bytes at offset through a handle of its own; false,
  // with the system error set (38 at the end of the file), otherwise.
  static bool ReadExact(File &file, uint64_t offset, uint8_t *buffer, size_t n);

  // False, with the error noted, for a name too long for a 32-byte
  // directory record (the Vice City and San Andreas layouts).
  bool FitsDirName(const std::string &name);

  const std::string &Name() const { return name_; }

  // Every later write and every cut is announced to the watcher first
  // (null: none), with fileId naming this file to it.
  void Watch(ImgArchiveWatcher *watcher, uint8_t fileId) {
    watcher_ = watcher;
    fileId_ = fileId;
  }

  // The length in bytes as the file says now, or -1.
  int64_t Length();
  // The length as last asked, grown by the writes made since; asks the file
  // when it was never asked. -1 on failure.
  int64_t KnownLength();
  bool ReadAt(uint64_t offset, void *buffer, size_t n);
  bool WriteAt(uint64_t offset, const void *data, size_t n);
  // Cuts or extends the file to n bytes.
  bool SetLength(uint64_t n);
  // The first free sector at the end, and never below minimum bytes: the
  // length rounded up to a whole sector, so data appended to an archive
  // whose length is not a whole number of sectors still starts where its
  // Offset points.
  bool AppendSector(uint64_t minimum, uint32_t &sector);

  // Writes size bytes taken from the source at offset, then zero bytes up
  // to padded. head receives the first head.size() bytes of the data (zero
  // beyond its end).
  bool WriteFrom(uint64_t offset, uint32_t size, uint64_t padded, const ImgDataSource &source,
                 std::vector<uint8_t> &head);
  bool Fill(uint64_t offset, uint64_t n);
  // Copies n bytes at from to to (the two ranges must not overlap).
  bool Copy(uint64_t from, uint64_t n, uint64_t to);
  bool ReadInto(uint64_t offset, uint64_t n, const ImgDataSink &sink);
  // Writes bytes at offset; if that fails, original (what was there) is
  // written back, so a half-written table does not outlive the failure.
  bool Rewrite(uint64_t offset, const std::vector<uint8_t> &bytes,
               const std::vector<uint8_t> &original);

  // Notes a failure; always false.
  bool Fail(uint32_t code, std::string detail = {});

private:
  // Left uninitialised: a chunk touches only the pages it uses, and a
  // 2 KiB write does not fault in (and zero) the whole megabyte.
  std::span<uint8_t> Buffer();

  std::unique_ptr<File> file_;
  std::string name_;
  ImgError &error_;
  std::unique_ptr<uint8_t[]> buffer_;
  int64_t length_ = -1;
  ImgArchiveWatcher *watcher_ = nullptr;
  uint8_t fileId_ = 0;
};

} // namespace kindrel
