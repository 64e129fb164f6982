#pragma once

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

// Reads the package of one file: finds it through the trailer, reads its
// bytes up to the trailer and never into it, reads record headers and reads
// past whole records. Owns the read handle it opens; not shared between
// threads.
//
// Failures are noted rather than thrown: a read that the package ends
// short of sets ShortRead(), and a size read from a record that the package
// cannot hold sets Damage() as well. Both stay set until ClearNotes().
class PackageReader {
public:
  // A record found by Scan: where its header begins, and its ID.
  struct FoundRecord {
    int64_t at;
    std::string id;
  };
  // What reading past one record body came to.
  enum class BodyPass {
    Passed,   // the body was read past
    NoReader, // nothing reads records of that ID
    Ended,    // the package ended inside the body
  };
  // Reads past the body of a record whose header was just read.
  using BodyPasser = std::function<BodyPass(const std::string &id)>;

  // The size of a file as a reader that lets others read sees it; 0 when
  // it cannot be opened so.
  static uint32_t FileSize(FileSystem &files, const std::string &path);

  // Opens path (others may read and write it meanwhile) and finds the
  // package: the last 4 bytes hold its offset, which must be neither 0 nor
  // past the end of the file. The position is then the package's first
  // byte. False, with nothing open, when the file cannot be opened or
  // holds no package; Offset() then holds what the trailer said, if it
  // could be read.
  bool Open(FileSystem &files, const std::string &path);
  void Close() { handle_.reset(); }
  // The open handle, or null.
  File *Handle() const { return handle_.get(); }
  // Where the package begins, as the trailer said.
  uint32_t Offset() const { return offset_; }
  // The file's length when it was opened; the trailer is its last 4 bytes.
  int64_t End() const { return end_; }

  int64_t Position() const;
  // False when nothing is open or the position cannot be set.
  bool Seek(int64_t offset);
  // Bytes left before the trailer; 0 when nothing is open.
  int64_t Remaining() const;

  // Reads up to n bytes, never past the trailer; returns the count. Fewer
  // than n notes ShortRead.
  size_t Read(void *buffer, size_t n);
  // Copies up to n bytes into target (inside the kernel where it can);
  // returns the count. ShortRead is noted when the package ended, not when
  // the write failed (its error is left for the caller).
  size_t CopyTo(File &target, size_t n);
  // Moves n bytes on without reading them. False, with ShortRead noted,
  // when fewer remain.
  bool Pass(uint64_t n);
  // For a size read from a record, before anything is allocated for it:
  // true when n bytes remain. Otherwise notes ShortRead and, unless damage
  // was noted before, Damage: `what` (the field, its value, where it was
  // read) and how many bytes remain.
  bool Fits(uint64_t n, const std::string &what);
  // The same for a text, which may also hold at most `most` bytes.
  bool FitsText(uint64_t n, uint64_t most, const std::string &what);

  bool ReadU32(uint32_t &value);
  // Reads a record header (a kind letter and a 32-bit number) and gives its
  // ID: the letter followed by the number in decimal ("N12"). Returns the
  // bytes read, RecordLayout::RecordHeaderSize when it was whole.
  size_t ReadRecordHeader(std::string &id);

  // Reads past up to count step records from the position, each body read
  // past by `pass`, stopping at the first that is not whole or that nothing
  // reads; error then says why, naming the file as `name`. Stopping where
  // the package ends is no error when count is UINT32_MAX (the number is
  // unknown). wholeEnd is where the last whole record ends. Clears
  // ShortRead at the end.
  std::vector<FoundRecord> Scan(const std::string &name, uint32_t count, const BodyPasser &pass,
                                int64_t &wholeEnd, std::string &error);

  bool ShortRead() const { return shortRead_; }
  const std::string &Damage() const { return damage_; }
  void ClearNotes();

private:
  std::unique_ptr<File> handle_;
  uint32_t offset_ = 0;
  int64_t end_ = 0;
  bool shortRead_ = false;
  std::string damage_;
};

} // namespace kindrel
