/*
 * Reads a package at the end of a file. Open takes the offset from the 4-byte trailer and seeks to
 * it. Read, CopyTo and Pass are all bounded by Remaining, so no read reaches the trailer. Short
 * reads set the shortRead_ flag, and failed size checks also set damage_. Scan walks the step
 * records by letting the caller's passer consume each body, and clears shortRead_ when it
 * finishes.
 */
#include "PackageReader.h"

#include "LittleEndian.h"
#include "RecordLayout.h"

#include "platform/SystemError.h"

#include <algorithm>

namespace kindrel {

using RecordLayout::RecordHeaderSize;
using RecordLayout::TrailerSize;

uint32_t PackageReader::FileSize(FileSystem &files, const std::string &path) {
  auto file = files.OpenRead(path, ShareMode::Read);
  if (!file)
    return 0;
  const int64_t size = file->Size();
  // Sizes beyond 32 bits are capped at UINT32_MAX, matching the trailer's 32-bit offset.
  return size < 0 ? 0 : uint32_t(std::min<int64_t>(size, UINT32_MAX));
}

bool PackageReader::Open(FileSystem &files, const std::string &path) {
  handle_ = files.OpenRead(path, ShareMode::ReadWrite);
  if (!handle_)
    return false;
  const int64_t length = handle_->Size();
  uint8_t trailer[TrailerSize] = {};
  // The file must hold at least the trailer, and the trailer must be read whole from the last 4
  // bytes.
  if (length < int64_t(TrailerSize) || handle_->Seek(-int64_t(TrailerSize), SeekOrigin::End) < 0 ||
      handle_->Read(trailer, TrailerSize) != TrailerSize) {
    handle_.reset();
    return false;
  }
  // Kept even when it is refused: a caller may say where it pointed.
  offset_ = LittleEndian::ReadU32(trailer);
  // With a 1000-byte file whose trailer says 600, the package occupies bytes 600 to 995; an offset
  // of 0 or above the size a separate open sees is refused.
  if (offset_ == 0 || offset_ > FileSize(files, path)) {
    handle_.reset();
    return false;
  }
  end_ = length;
  handle_->Seek(offset_, SeekOrigin::Begin);
  return true;
}

int64_t PackageReader::Position() const {
  return handle_ ? handle_->Position() : -1;
}

bool PackageReader::Seek(int64_t offset) {
  return handle_ && handle_->Seek(offset, SeekOrigin::Begin) == offset;
}

int64_t PackageReader::Remaining() const {
  if (!handle_)
    return 0;
  // End minus trailer minus position, never negative: 1000 - 4 - 990 gives 6.
  return std::max<int64_t>(0, end_ - int64_t(TrailerSize) - handle_->Position());
}

size_t PackageReader::Read(void *buffer, size_t n) {
  if (!handle_)
    return 0;
  // The package ends where the trailer begins: a truncated package must read
  // short, not take the trailer's bytes for data.
  const size_t allowed = size_t(std::min<int64_t>(int64_t(n), Remaining()));
  const size_t count = allowed == 0 ? 0 : handle_->Read(buffer, allowed);
  // The request is compared, not the allowed count, so asking past the trailer notes a short read
  // even when every allowed byte arrived.
  if (count < n)
    shortRead_ = true;
  return count;
}

size_t PackageReader::CopyTo(File &target, size_t n) {
  if (!handle_)
    return 0;
  const size_t allowed = size_t(std::min<int64_t>(int64_t(n), Remaining()));
  const size_t count = allowed == 0 ? 0 : target.CopyFrom(*handle_, allowed);
  // A short copy counts as the package's end only when the system reports end of file; other
  // failures are left to the caller.
  if (allowed < n || (count < allowed && LastSystemError() == SystemError::HandleEof))
    shortRead_ = true;
  return count;
}

bool PackageReader::Pass(uint64_t n) {
  if (!handle_ || uint64_t(Remaining()) < n) {
    shortRead_ = true;
    return false;
  }
  // Passing 0 bytes succeeds without seeking.
  return n == 0 || handle_->Seek(int64_t(n), SeekOrigin::Current) >= 0;
}

bool PackageReader::Fits(uint64_t n, const std::string &what) {
  const int64_t remaining = Remaining();
  if (n <= uint64_t(remaining))
    return true;
  // Only the first damage is kept, so the earliest bad size is the one reported; with 10 bytes
  // left and n = 20 it reads "X needs 20 bytes, only 10 remain".
  if (damage_.empty())
    damage_ = what + " needs " + std::to_string(n) + " bytes, only " + std::to_string(remaining) +
              " remain";
  shortRead_ = true;
  return false;
}

bool PackageReader::FitsText(uint64_t n, uint64_t most, const std::string &what) {
  if (!Fits(n, what))
    return false;
  if (n <= most)
    return true;
  if (damage_.empty())
    damage_ = what + " is longer than the " + std::to_string(most) + " bytes a text may hold";
  shortRead_ = true;
  return false;
}

bool PackageReader::ReadU32(uint32_t &value) {
  uint8_t bytes[4] = {};
  const size_t count = Read(bytes, 4);
  // The value is decoded even on a short read, from bytes that start as zero; only the return
  // value tells whether all four were read.
  value = LittleEndian::ReadU32(bytes);
  return count == 4;
}

size_t PackageReader::ReadRecordHeader(std::string &id) {
  uint8_t header[RecordHeaderSize] = {};
  const size_t count = Read(header, RecordHeaderSize);
  // Bytes 'N', 12, 0, 0, 0 give "N12"; a partial header gives an empty ID.
  id = count == RecordHeaderSize
           ? char(header[0]) + std::to_string(LittleEndian::ReadU32(header + 1))
           : std::string();
  return count;
}

std::vector<PackageReader::FoundRecord> PackageReader::Scan(const std::string &name, uint32_t count,
                                                            const BodyPasser &pass,
                                                            int64_t &wholeEnd, std::string &error) {
  // Records carry no length: the reader of each kind reads past its own body
  // to find where the next one begins.
  std::vector<FoundRecord> records;
  wholeEnd = Position();
  // Stops early when nothing remains, which ends a scan whose count is UINT32_MAX.
  for (uint32_t i = 0; i < count && Remaining() > 0; ++i) {
    const int64_t at = Position();
    std::string id;
    if (ReadRecordHeader(id) != RecordHeaderSize) {
      error = name + ": package ends inside the header of step record " + std::to_string(i + 1) +
              " at offset " + std::to_string(at);
      break;
    }
    const BodyPass passed = pass(id);
    if (passed == BodyPass::NoReader) {
      error = name + ": no action carries out record " + id + " at offset " + std::to_string(at);
      break;
    }
    // shortRead_ is checked too, because a passer may read short and still return Passed.
    if (passed == BodyPass::Ended || shortRead_) {
      error = name + ": package ends inside record " + id + " at offset " + std::to_string(at);
      break;
    }
    records.push_back({at, id});
    // Moves only after a whole record, so a damaged tail is left outside wholeEnd.
    wholeEnd = Position();
  }
  if (records.size() < count && error.empty() && count != UINT32_MAX)
    error = name + ": package ends after " + std::to_string(records.size()) + " of its " +
            std::to_string(count) + " step records";
  shortRead_ = false;
  return records;
}

void PackageReader::ClearNotes() {
  shortRead_ = false;
  damage_.clear();
}

} // namespace kindrel
