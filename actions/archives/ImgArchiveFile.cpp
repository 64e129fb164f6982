/*
 * Wraps one open archive file for the archive operations. It gives positioned reads and writes
 * that note any shortfall in the ImgError owned by the archive, and a cached length that writes
 * and cuts keep current. Its chunked helpers move data through one buffer of ChunkSize bytes, made
 * on first use. When a watcher is set, each non-empty write and each shrinking cut is offered to
 * it first, and a refusal stops the change before the file is touched.
 */
#include "ImgArchiveFile.h"

#include "ImgLayout.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

std::unique_ptr<File> ImgArchiveFile::OpenExisting(FileSystem &files, const std::string &path) {
  // Opening for writing would not say that the file is missing.
  if (!files.FileExists(path)) {
    SetLastSystemError(SystemError::FileNotFound);
    return nullptr;
  }
  return files.OpenReadWrite(path, ShareMode::ReadWrite);
}

bool ImgArchiveFile::ReadExact(File &file, uint64_t offset, uint8_t *buffer, size_t n) {
  // The error is cleared first so that a short read which sets no system error can be told apart
  // and reported as end of file.
  SetLastSystemError(SystemError::Success);
  if (file.ReadAt(int64_t(offset), buffer, n) == n)
    return true;
  if (LastSystemError() == SystemError::Success)
    SetLastSystemError(SystemError::HandleEof);
  return false;
}

bool ImgArchiveFile::FitsDirName(const std::string &name) {
  if (name.size() <= ImgLayout::MaxDirNameLength)
    return true;
  return Fail(SystemError::FilenameTooLong, name + ": the entry name is longer than " +
                                                std::to_string(ImgLayout::MaxDirNameLength) +
                                                " bytes and does not fit the archive's directory");
}

ImgArchiveFile::ImgArchiveFile(std::unique_ptr<File> file, std::string name, ImgError &error)
    : file_(std::move(file)), name_(std::move(name)), error_(error) {}

bool ImgArchiveFile::Fail(uint32_t code, std::string detail) {
  error_ = ImgError{code, std::move(detail)};
  return false;
}

std::span<uint8_t> ImgArchiveFile::Buffer() {
  // The buffer is made on first use and kept for the life of the object. WriteFrom, Fill, Copy and
  // ReadInto all share it.
  if (!buffer_)
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(ChunkSize);
  return {buffer_.get(), ChunkSize};
}

int64_t ImgArchiveFile::Length() {
  length_ = file_->Size();
  // The failure is noted, but -1 is still returned for the caller to test.
  if (length_ < 0)
    Fail(LastSystemError());
  return length_;
}

int64_t ImgArchiveFile::KnownLength() {
  // A negative cache means the length was never asked, or was made unknown by a failed write or
  // cut.
  return length_ >= 0 ? length_ : Length();
}

bool ImgArchiveFile::ReadAt(uint64_t offset, void *buffer, size_t n) {
  SetLastSystemError(SystemError::Success);
  if (file_->ReadAt(int64_t(offset), buffer, n) == n)
    return true;
  const uint32_t code = LastSystemError();
  if (code != SystemError::Success)
    return Fail(code);
  // A short read with no system error means the file ended. For example, 100 bytes asked at offset
  // 4000 of a 4050-byte file report byte 4100.
  return Fail(SystemError::HandleEof, name_ + ": the archive ends before byte " +
                                          std::to_string(offset + n) + " that it refers to");
}

bool ImgArchiveFile::WriteAt(uint64_t offset, const void *data, size_t n) {
  // The watcher sees the bytes before they are written and can refuse them. An empty write is
  // neither offered to it nor made.
  if (n != 0 && watcher_ &&
      !watcher_->BeforeChange(*this, fileId_, offset, static_cast<const uint8_t *>(data), n))
    return false;
  if (n != 0 && file_->WriteAt(int64_t(offset), data, n) != n) {
    length_ = -1; // a partial write may have grown the file
    return Fail(LastSystemError());
  }
  // Only a known length is grown. An unknown one stays -1 until Length asks the file again.
  if (length_ >= 0 && offset + n > uint64_t(length_))
    length_ = int64_t(offset + n);
  return true;
}

bool ImgArchiveFile::SetLength(uint64_t n) {
  // Only a shrink is offered to the watcher, as the range from n to the old end with no data.
  // Growing the file is not offered.
  if (watcher_) {
    const int64_t length = Length();
    if (length < 0)
      return false;
    if (uint64_t(length) > n &&
        !watcher_->BeforeChange(*this, fileId_, n, nullptr, uint64_t(length) - n))
      return false;
  }
  if (file_->Seek(int64_t(n), SeekOrigin::Begin) < 0)
    return Fail(LastSystemError());
  // The length is marked unknown between the seek and the cut, so a failed SetEndOfFile leaves no
  // stale value.
  length_ = -1;
  if (!file_->SetEndOfFile())
    return Fail(LastSystemError());
  length_ = int64_t(n);
  return true;
}

bool ImgArchiveFile::AppendSector(uint64_t minimum, uint32_t &sector) {
  const int64_t length = KnownLength();
  if (length < 0)
    return false;
  // Data goes after the later of the file end and minimum, rounded up to a sector, so it never
  // lands inside the tables.
  const uint64_t at = ImgLayout::PaddedSize(std::max<uint64_t>(uint64_t(length), minimum));
  // The sector number has to fit a 32-bit Offset field.
  if (at / ImgLayout::SectorSize > UINT32_MAX)
    return Fail(SystemError::DiskFull, name_ + ": the archive cannot grow any further");
  sector = uint32_t(at / ImgLayout::SectorSize);
  return true;
}

bool ImgArchiveFile::WriteFrom(uint64_t offset, uint32_t size, uint64_t padded,
                               const ImgDataSource &source, std::vector<uint8_t> &head) {
  // head is zeroed first, so any bytes past short data stay zero.
  std::fill(head.begin(), head.end(), 0);
  const std::span<uint8_t> buffer = Buffer();
  uint64_t done = 0;
  while (done < padded) {
    const size_t chunk = size_t(std::min<uint64_t>(padded - done, buffer.size()));
    // data is the part of this chunk still taken from the source; the rest is zero padding. For
    // example, size 3000 and padded 4096 give one chunk of 4096 bytes: 3000 from the source and
    // 1096 zeros.
    const size_t data = size_t(std::min<uint64_t>(chunk, done < size ? size - done : 0));
    if (data != 0 && !source(buffer.data(), data))
      return Fail(SystemError::HandleEof);
    std::memset(buffer.data() + data, 0, chunk - data);
    // Copies the bytes of this chunk taken from the source that fall inside head's range.
    if (done < head.size())
      std::memcpy(head.data() + done, buffer.data(),
                  std::min<size_t>(head.size() - size_t(done), data));
    if (!WriteAt(offset + done, buffer.data(), chunk))
      return false;
    done += chunk;
  }
  return true;
}

bool ImgArchiveFile::Fill(uint64_t offset, uint64_t n) {
  const std::span<uint8_t> buffer = Buffer();
  // Only the part of the buffer a chunk can use is zeroed. That is done once, and the same zeros
  // are then written again and again.
  std::fill_n(buffer.begin(), std::min<uint64_t>(n, buffer.size()), 0);
  for (uint64_t done = 0; done < n;) {
    const size_t chunk = size_t(std::min<uint64_t>(n - done, buffer.size()));
    if (!WriteAt(offset + done, buffer.data(), chunk))
      return false;
    done += chunk;
  }
  return true;
}

bool ImgArchiveFile::Copy(uint64_t from, uint64_t n, uint64_t to) {
  const std::span<uint8_t> buffer = Buffer();
  for (uint64_t done = 0; done < n;) {
    const size_t chunk = size_t(std::min<uint64_t>(n - done, buffer.size()));
    // Each chunk is read in full before it is written, so overlapping ranges would read back bytes
    // already overwritten.
    if (!ReadAt(from + done, buffer.data(), chunk) || !WriteAt(to + done, buffer.data(), chunk))
      return false;
    done += chunk;
  }
  return true;
}

bool ImgArchiveFile::ReadInto(uint64_t offset, uint64_t n, const ImgDataSink &sink) {
  const std::span<uint8_t> buffer = Buffer();
  for (uint64_t done = 0; done < n;) {
    const size_t chunk = size_t(std::min<uint64_t>(n - done, buffer.size()));
    if (!ReadAt(offset + done, buffer.data(), chunk))
      return false;
    // When the sink refuses, the failure carries whatever system error the sink left set.
    if (!sink(buffer.data(), chunk))
      return Fail(LastSystemError());
    done += chunk;
  }
  return true;
}

bool ImgArchiveFile::Rewrite(uint64_t offset, const std::vector<uint8_t> &bytes,
                             const std::vector<uint8_t> &original) {
  if (WriteAt(offset, bytes.data(), bytes.size()))
    return true;
  // The first failure is kept, because the write-back may fail as well and would otherwise replace
  // it.
  const ImgError failure = error_;
  WriteAt(offset, original.data(), original.size());
  error_ = failure;
  return false;
}

} // namespace kindrel
