#pragma once

#include "ImgLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kindrel {

class ImgArchiveFile;
class ImgArchiveWatcher;

// What went wrong with an archive operation: a system error code for the
// error box, and a line naming the archive when the code alone says little.
struct ImgError {
  uint32_t code = 0;
  std::string detail;
};

// Fills the buffer with the next n bytes of an entry's data; false when they
// could not be had (the package ended).
using ImgDataSource = std::function<bool(uint8_t *buffer, size_t n)>;
// Takes the next n bytes of an entry's data; false stops the copy.
using ImgDataSink = std::function<bool(const uint8_t *data, size_t n)>;

// One opened archive of one version, as the archive actions see it. The
// operations keep the archive consistent at every failure: new data and
// moved data are written before the directory points at them, and a table
// rewrite that fails half-way is put back as it was (as far as the disk
// still allows). Every failure sets Error().
class ImgArchive {
public:
  // The code shown for an archive whose own sizes do not fit its file.
  static constexpr uint32_t DamagedArchive = 1392;

  // Where an entry's data lies, in bytes.
  struct Place {
    uint64_t offset = 0;
    uint64_t size = 0;
  };

  virtual ~ImgArchive() = default;

  // Reads the header and the directory again (entries added or removed
  // meanwhile are seen). False when the archive cannot be read or its sizes
  // do not fit the file.
  virtual bool Load() = 0;
  // The directory position of the entry of that name, or -1; the comparison
  // is the version's own.
  virtual int64_t FindFileToIMG(const std::string &name) const = 0;
  virtual Place DataOf(int64_t index) const = 0;
  // The entry's name as the archive holds it (which may differ in letter
  // case from the name looked up).
  virtual std::string NameOf(int64_t index) const = 0;
  // False, without touching the archive, for an item the version cannot
  // store (a name too long for its directory, data too large).
  virtual bool CanStore(const std::string &name, uint32_t size, bool newEntry) = 0;
  virtual bool WriteNewFile(const std::string &name, uint32_t size,
                            const ImgDataSource &source) = 0;
  virtual bool ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                           const ImgDataSource &source) = 0;
  // index is what FindFileToIMG found; the SA and VC versions drop the last
  // entry of that name instead.
  virtual bool RemoveFile(int64_t index, const std::string &name) = 0;
  // Hands size bytes of data from offset to the sink in bounded chunks.
  virtual bool ReadData(const Place &place, const ImgDataSink &sink) = 0;

  // The version, as restore records name it.
  virtual ImgLayout::RestoreLayout Layout() const = 0;
  // The number of entries, as Load last found them.
  virtual int64_t Count() const = 0;
  // Where the archive's own header and tables end in the data file (0 when
  // they live in a file of their own).
  virtual uint64_t HeadEnd() const = 0;
  // An entry's directory record as the archive stores it (RecordSize()
  // bytes).
  virtual std::vector<uint8_t> RecordOf(int64_t index) const = 0;
  // The size of a directory record: 32 bytes; 16 for the IV layout.
  virtual size_t RecordSize() const = 0;
  // Where a directory record of this version (RecordSize() bytes) says its
  // entry's data lies.
  virtual Place RecordPlace(const uint8_t *record) const = 0;
  // Puts an entry back as its former directory record (from RecordOf) says,
  // with the record's data size taken from source: into the sectors the
  // record names when no table and no other entry uses them now, else where
  // ReplaseFile or WriteNewFile would put it. The entry of that name is
  // replaced, or added when there is none.
  virtual bool RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                            const ImgDataSource &source) = 0;
  // The lengths of the data file and of the directory file (0 when there is
  // none), as the files say now.
  virtual bool Lengths(uint64_t &img, uint64_t &dir) = 0;
  // Cuts the data file to length bytes.
  virtual bool CutTo(uint64_t length) = 0;
  // Announces every later change of the archive's files to the watcher
  // (null: none). The watcher must outlive the archive or be taken back.
  virtual void Watch(ImgArchiveWatcher *watcher) = 0;

  // The end of the header, the tables and every entry's data.
  uint64_t LiveEnd() const;
  // LiveEnd() >= length, found out from the last entry back: entries added
  // at the end of the data come last in the directory, so this usually
  // stops at once.
  bool UsedUpTo(uint64_t length) const;
  // The length below which nothing is cut when the archive shrinks later:
  // length itself when bytes below it lie unused, else where the run of used
  // bytes that reaches the end begins. Bytes that no entry uses were there
  // before and stay; bytes that entries use may be cut once those entries
  // are gone.
  uint64_t KeepLength(uint64_t length) const;

  const ImgError &Error() const { return error_; }

protected:
  // True when size bytes at offset lie after headEnd and inside length, and
  // no entry but except (-1: none) has data there.
  bool Unused(uint64_t offset, uint64_t size, int64_t except, uint64_t headEnd,
              uint64_t length) const;
  // Writes the data of an entry put back (RestoreEntry) to file: into the
  // place its former record names when no table and no other entry uses
  // it, else into the place of the entry of that name (found; -1: none)
  // when that is large enough, else at the end, never below headEnd. at
  // gets where it went. False with the error noted.
  bool WriteRestored(ImgArchiveFile &file, const Place &former, int64_t found, uint64_t headEnd,
                     const ImgDataSource &source, uint64_t &at);

  // The 32-byte directory records of the VC and SA layouts, held as the
  // archive stores them.
  static ImgDirEntry DirEntryAt(const std::vector<uint8_t> &directory, int64_t index);
  // Read without the name: whole directories are walked this way.
  static Place DirPlace(const uint8_t *record);
  static std::vector<uint8_t> DirRecordAt(const std::vector<uint8_t> &directory, int64_t index);
  // The record's name field holds name byte for byte, up to its terminator.
  static bool DirNameIs(const uint8_t *record, const std::string &name);
  // The detail line for the first entry whose data does not lie wholly
  // inside a data file of length bytes; empty when every entry fits. Such
  // an archive is damaged: reading that entry back could never succeed.
  std::string EntryPastEnd(const std::string &archive, uint64_t length) const;

  ImgError error_;
};

} // namespace kindrel
