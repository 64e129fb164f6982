/*
 * Copies the archive bytes a change is about to overwrite into one restore record, so that an undo
 * can put them back. Prepare stores the paths, header and former entry. The first BeforeChange
 * calls Begin, which measures the files, writes the header followed by a terminator, and saves the
 * former entry. Each later BeforeChange saves only the parts of its range that are not yet in
 * saved_. Each chunk is appended after the current terminator and linked in by patching that
 * terminator. Finish measures the files again, computes the digest over ranges_, and patches the
 * after fields and then the done flag into the header.
 */
#include "ImgUndoJournal.h"

#include "ImgArchiveFile.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kindrel {

namespace {

using ImgLayout::ChunkDir;
using ImgLayout::ChunkEnd;
using ImgLayout::ChunkHeaderSize;
using ImgLayout::ChunkImg;

// The directory file uses slot 1 and every other id uses slot 0, matching paths_[1] = dirPath in
// Prepare.
size_t Slot(uint8_t fileId) {
  return fileId == ChunkDir ? 1 : 0;
}

} // namespace

ImgUndoJournal::ImgUndoJournal(FileSystem &files, Output &output)
    : files_(files), output_(output) {}

// Clears the saved maps and ranges so that each record saves each byte once on its own; begun_
// false makes the next BeforeChange write a fresh header.
void ImgUndoJournal::Prepare(const std::string &imgPath, const std::string &dirPath,
                             const ArchiveRestoreHeader &header, ImgArchive::Place former) {
  paths_[0] = imgPath;
  paths_[1] = dirPath;
  header_ = header;
  former_ = former;
  prepared_ = true;
  begun_ = false;
  saved_[0].clear();
  saved_[1].clear();
  ranges_.clear();
}

// Dropped handles are reopened lazily by Reader the next time a byte is read.
void ImgUndoJournal::Release() {
  for (size_t slot = 0; slot < 2; ++slot) {
    readers_[slot].reset();
    readerPaths_[slot].clear();
  }
}

File *ImgUndoJournal::Reader(uint8_t fileId) {
  const size_t slot = Slot(fileId);
  // A handle of its own: the bytes are read as they are on disk, whatever
  // the archive's handles are doing.
  if (!readers_[slot] || readerPaths_[slot] != paths_[slot]) {
    readers_[slot].reset();
    SetLastSystemError(SystemError::Success);
    readers_[slot] = files_.OpenRead(paths_[slot], ShareMode::ReadWrite);
    if (!readers_[slot]) {
      // A failed open that set no error still reports a nonzero code, which BeforeChange passes to
      // file.Fail.
      if (LastSystemError() == SystemError::Success)
        SetLastSystemError(SystemError::GeneralFailure);
      return nullptr;
    }
    readerPaths_[slot] = paths_[slot];
  }
  return readers_[slot].get();
}

bool ImgUndoJournal::Begin() {
  // Nothing has changed yet: the files' lengths now are their lengths before.
  uint64_t *before[2] = {&header_.ImgLengthBefore, &header_.DirLengthBefore};
  for (size_t slot = 0; slot < 2; ++slot) {
    *before[slot] = 0;
    // With no directory file, DirLengthBefore stays 0 and nothing is read for that slot.
    if (paths_[slot].empty())
      continue;
    File *reader = Reader(slot == 0 ? ChunkImg : ChunkDir);
    const int64_t size = reader ? reader->Size() : -1;
    if (size < 0)
      return false;
    *before[slot] = uint64_t(size);
  }
  header_.KeepLength = std::min(header_.KeepLength, header_.ImgLengthBefore);
  const uint64_t lengths[2] = {header_.ImgLengthBefore, header_.DirLengthBefore};
  digest_.Begin(lengths);
  // Holds the header's bytes plus one: header_.Write fills the header, and the last byte keeps
  // ChunkEnd as the terminator, so the record is whole from its first write.
  std::vector<uint8_t> bytes(ImgLayout::RestoreHeaderSize + 1, ChunkEnd);
  header_.Write(bytes.data());
  // headerAt_ is taken after BeginRecord, so it points past the record's kind and number, at the
  // header itself.
  if (!output_.BeginRecord() || (headerAt_ = output_.Position()) < 0 ||
      !output_.Write(bytes.data(), bytes.size())) {
    // The code is kept because AbandonRecord may overwrite the last system error.
    const uint32_t code = LastSystemError();
    output_.AbandonRecord();
    SetLastSystemError(code);
    return false;
  }
  output_.CommitRecord();
  terminatorAt_ = headerAt_ + int64_t(ImgLayout::RestoreHeaderSize);
  begun_ = true;
  // The entry to put back is saved first, so an undo finds it in one place.
  return former_.size == 0 || Save(ChunkImg, former_.offset, former_.size);
}

bool ImgUndoJournal::BeforeChange(ImgArchiveFile &file, uint8_t fileId, uint64_t offset,
                                  const uint8_t *data, uint64_t n) {
  // Without Prepare, writes pass through unrecorded.
  if (!prepared_)
    return true;
  // The order matters: saved bytes reach the output and output_.BeforeChange flushes them before
  // the archive is touched. The digest sees the new data only once all of this succeeded.
  const bool ok = (begun_ || Begin()) && Save(fileId, offset, n) && output_.BeforeChange();
  if (ok)
    digest_.Changing(fileId, offset, data, n);
  if (!ok)
    file.Fail(LastSystemError() != SystemError::Success ? LastSystemError()
                                                        : SystemError::GeneralFailure);
  return ok;
}

bool ImgUndoJournal::Save(uint8_t fileId, uint64_t offset, uint64_t n) {
  const size_t slot = Slot(fileId);
  const uint64_t before = slot == 0 ? header_.ImgLengthBefore : header_.DirLengthBefore;
  // Bytes past the former end were not there before: the undo cuts them off.
  const uint64_t end = std::min(offset + n, before);
  std::map<uint64_t, uint64_t> &saved = saved_[slot];
  uint64_t at = offset;
  while (at < end) {
    auto next = saved.upper_bound(at);
    // at lies inside an interval that is already saved, so it jumps to that interval's end.
    if (next != saved.begin() && std::prev(next)->second > at) {
      at = std::prev(next)->second;
      continue;
    }
    // The gap runs to the next saved interval or to end, whichever comes first.
    const uint64_t gapEnd = next == saved.end() ? end : std::min(end, next->first);
    for (uint64_t done = at; done < gapEnd;) {
      const auto chunk = uint32_t(std::min<uint64_t>(gapEnd - done, ImgLayout::MaxChunkLength));
      if (!SaveChunk(fileId, done, chunk))
        return false;
      done += chunk;
    }
    // Kept merged with its neighbours, so the map stays small.
    uint64_t start = at;
    uint64_t stop = gapEnd;
    // Example: with {0→100, 200→300}, saving 100..200 finds 0→100 on the left (its end is 100) and
    // 200→300 on the right. 200 is erased, and the map becomes {0→300}.
    auto left = saved.lower_bound(start);
    if (left != saved.begin() && std::prev(left)->second == start) {
      --left;
      start = left->first;
    }
    auto right = saved.find(stop);
    if (right != saved.end()) {
      stop = right->second;
      saved.erase(right);
    }
    saved[start] = stop;
    at = gapEnd;
  }
  return true;
}

bool ImgUndoJournal::SaveChunk(uint8_t fileId, uint64_t offset, uint32_t n) {
  File *reader = Reader(fileId);
  if (!reader)
    return false;
  // The 1 MiB buffer is allocated on the first chunk and then reused.
  if (buffer_.empty())
    buffer_.resize(BufferSize);
  // The chunk goes after the record's terminator and ends in a new one; only
  // then is the old terminator turned into the chunk's first byte. Until
  // that single byte is written the record ends where it ended before.
  // The rest of the header, the bytes and the new terminator go through the
  // buffer, so a small chunk is a single write.
  uint8_t head[ChunkHeaderSize];
  head[0] = fileId;
  ImgLayout::WriteU64(head + 1, offset);
  LittleEndian::WriteU32(head + 9, n);
  // The fileId byte is held back: it is written last, over the old terminator.
  std::memcpy(buffer_.data(), head + 1, sizeof head - 1);
  size_t filled = sizeof head - 1;
  bool ok = true;
  for (uint64_t done = 0; ok;) {
    // One byte of the buffer is always left free for the new terminator. A chunk larger than the
    // buffer goes out in several full writes, each after filled is reset to 0.
    const size_t part = size_t(std::min<uint64_t>(n - done, buffer_.size() - filled - 1));
    // Reads through the journal's own handle, so the bytes are taken as they are on disk.
    ok = ImgArchiveFile::ReadExact(*reader, offset + done, buffer_.data() + filled, part);
    filled += part;
    done += part;
    if (done == n) {
      buffer_[filled++] = ChunkEnd;
      ok = ok && output_.Write(buffer_.data(), filled);
      break;
    }
    ok = ok && output_.Write(buffer_.data(), filled);
    filled = 0;
  }
  const int64_t newTerminator = ok ? output_.Position() - 1 : -1;
  // The position must have moved past the old terminator before that byte becomes the chunk's
  // fileId.
  ok = ok && newTerminator > terminatorAt_ && output_.Patch(terminatorAt_, head, 1);
  if (!ok) {
    const uint32_t code = LastSystemError();
    // Cuts back to just after the old terminator, which is still ChunkEnd unless the patch wrote
    // it.
    output_.CutBack(terminatorAt_ + 1);
    SetLastSystemError(code);
    return false;
  }
  terminatorAt_ = newTerminator;
  // The digest in Finish reads the file again over these saved pieces.
  ranges_.push_back({fileId, offset, n});
  return true;
}

bool ImgUndoJournal::FinishUnchanged() {
  if (!prepared_)
    return true;
  // Begin is forced so the record still holds the header and the former entry; on failure,
  // prepared_ is cleared so later writes go unrecorded.
  if (!begun_ && !Begin()) {
    prepared_ = false;
    return false;
  }
  return Finish(true);
}

bool ImgUndoJournal::Finish(bool changed) {
  // begun_ is copied before the flags are cleared, so every return below leaves the journal
  // unprepared.
  const bool begun = begun_;
  prepared_ = false;
  begun_ = false;
  if (!begun || !changed)
    return true;
  uint64_t after[2] = {};
  File *readers[2] = {};
  for (size_t slot = 0; slot < 2; ++slot) {
    if (paths_[slot].empty())
      continue;
    readers[slot] = Reader(slot == 0 ? ChunkImg : ChunkDir);
    const int64_t size = readers[slot] ? readers[slot]->Size() : -1;
    // Returning here leaves the done flag unset.
    if (size < 0)
      return false;
    after[slot] = uint64_t(size);
  }
  if (buffer_.empty())
    buffer_.resize(BufferSize);
  ImgDigest::Value digest;
  if (!digest_.Finish(readers, ranges_, after, buffer_, digest))
    return false;
  header_.ImgLengthAfter = after[0];
  header_.DirLengthAfter = after[1];
  std::copy(digest.begin(), digest.end(), header_.Digest);
  uint8_t fields[ImgLayout::RestoreAfterSize];
  header_.WriteAfter(fields);
  // The done flag is patched last, so a record marked done already has its lengths and digest.
  const uint8_t done = 1;
  return output_.Patch(headerAt_ + int64_t(ImgLayout::RestoreAfterAt), fields, sizeof fields) &&
         output_.Patch(headerAt_ + int64_t(ImgLayout::RestoreDoneAt), &done, 1);
}

} // namespace kindrel
