#pragma once

#include "ImgArchive.h"
#include "ImgArchiveWatcher.h"
#include "ImgDigest.h"
#include "ImgLayout.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

// The undo journal of archive changes: for each change, one restore record
// in the uninstaller. The record's header is written when the first byte of
// the archive is about to change; from then on, before any byte of the
// archive as it was is overwritten or cut away, the journal appends it to the
// record (each byte once), so the uninstaller holds it before it is lost.
// The record always ends in its terminator, also when a write to the
// uninstaller fails half-way (the uninstaller is cut back to its last whole
// chunk). Once the change is made, the lengths of the files and a digest of
// every byte the change wrote are added to the header: an undo that finds
// the same digest may put the bytes back as they were.
//
// Memory stays bounded: bytes are copied through one 1 MiB buffer.
class ImgUndoJournal : public ImgArchiveWatcher {
public:
  // Where records go: the uninstaller, through the action that writes them.
  class Output {
  public:
    virtual ~Output() = default;
    // Writes the record's kind and number.
    virtual bool BeginRecord() = 0;
    virtual bool Write(const void *data, size_t n) = 0;
    // Counts the record, once its header and terminator are written.
    virtual void CommitRecord() = 0;
    // Cuts a record whose header could not be written whole.
    virtual void AbandonRecord() = 0;
    virtual int64_t Position() = 0;
    virtual bool Patch(int64_t position, const void *data, size_t n) = 0;
    // Cuts the uninstaller back to position.
    virtual void CutBack(int64_t position) = 0;
    // The records written so far reach the disk before the archive changes.
    virtual bool BeforeChange() = 0;
  };

  static constexpr size_t BufferSize = 0x100000;

  ImgUndoJournal(FileSystem &files, Output &output);

  // Prepares the record of the next change. imgPath and dirPath (empty when
  // there is none) are the archive's files; the header's Before fields are
  // filled in when the record is written (KeepLength is kept no larger than
  // the data file). former is where the data of an entry to put back lies in
  // the data file; it is saved right after the header.
  void Prepare(const std::string &imgPath, const std::string &dirPath,
               const ArchiveRestoreHeader &header, ImgArchive::Place former);
  bool BeforeChange(ImgArchiveFile &file, uint8_t fileId, uint64_t offset, const uint8_t *data,
                    uint64_t n) override;
  // Ends the prepared record. After a change that was made, adds the
  // lengths and the digest; false, with the system error set, when that
  // fails. After a failed change the record stays as it is.
  bool Finish(bool changed);
  // Ends the prepared record of a change that had nothing to do (an entry
  // to remove that is not there) as a whole record: it still says how the
  // entry was before. False, with the system error set, when it cannot be
  // written.
  bool FinishUnchanged();
  // Closes the journal's own handles on the archive (at the end of a step).
  void Release();

private:
  bool Begin();
  // Appends the bytes at [offset, offset + n) of the file as it is now as
  // chunks; false with the system error set.
  bool Save(uint8_t fileId, uint64_t offset, uint64_t n);
  bool SaveChunk(uint8_t fileId, uint64_t offset, uint32_t n);
  File *Reader(uint8_t fileId);

  FileSystem &files_;
  Output &output_;
  std::string paths_[2];
  std::unique_ptr<File> readers_[2];
  std::string readerPaths_[2];
  ArchiveRestoreHeader header_;
  ImgArchive::Place former_;
  bool prepared_ = false;
  bool begun_ = false;
  int64_t headerAt_ = -1;
  int64_t terminatorAt_ = -1;
  std::map<uint64_t, uint64_t> saved_[2]; // start -> end, per file
  std::vector<ImgDigest::Range> ranges_;
  ImgDigest digest_;
  std::vector<uint8_t> buffer_;
};

} // namespace kindrel
