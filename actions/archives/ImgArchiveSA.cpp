/*
 * Keeps a San Andreas archive's header and directory in memory and mirrors each change into both
 * the copy and the file. Load reads the header and, unless header and length match what Remember
 * noted after this object's last change, rereads the whole directory. The writing methods clear
 * current_ first and call Remember once they succeed, so a failure midway forces the next Load to
 * reread. A new record grows the directory into the data area, so MakeRoom first moves the
 * lowest-placed entry's data to an appended sector; AddEntry then writes the record and, after it,
 * the header. Lowest caches the lowest-placed entry, and WriteEntry keeps that cache right.
 */
#include "ImgArchiveSA.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ImgDirEntrySize;
using ImgLayout::ImgHeaderV2Size;
using ImgLayout::SectorSize;

// Gap below which a new directory record needs the lowest entry moved.
constexpr uint64_t NewRecordRoom = ImgDirEntrySize;

} // namespace

ImgArchiveSA::ImgArchiveSA(std::unique_ptr<File> file, const std::string &name)
    : file_(std::move(file), name, error_) {}

std::unique_ptr<ImgArchiveSA> ImgArchiveSA::OpenIMG(FileSystem &files, const std::string &path,
                                                    const std::string &name, ImgError &failure) {
  // The system error is taken right after the failed open, before any other call can replace it.
  auto file = ImgArchiveFile::OpenExisting(files, path);
  if (!file) {
    failure = {LastSystemError(), name};
    return nullptr;
  }
  return std::unique_ptr<ImgArchiveSA>(new ImgArchiveSA(std::move(file), name));
}

uint64_t ImgArchiveSA::DirectoryEnd() const {
  // The count is widened before multiplying, so a large count cannot overflow 32 bits; with the
  // 8-byte header and 32-byte records, 3 entries end the directory at byte 104.
  return ImgHeaderV2Size + uint64_t(header_.EntryCount) * ImgDirEntrySize;
}

ImgDirEntry ImgArchiveSA::Entry(int64_t index) const {
  return DirEntryAt(directory_, index);
}

bool ImgArchiveSA::Load() {
  const int64_t length = file_.Length();
  if (length < 0)
    return false;
  // Without this check the header read would run past the end of the file.
  if (uint64_t(length) < ImgHeaderV2Size)
    return file_.Fail(DamagedArchive, file_.Name() + ": shorter than an archive header");
  uint8_t header[ImgHeaderV2Size];
  if (!file_.ReadAt(0, header, sizeof header))
    return false;
  // Fast path: the header bytes and the length both match what Remember noted, so directory_ still
  // describes the file and is kept as it is.
  if (current_ && uint64_t(length) == knownLength_ &&
      std::memcmp(header, knownHeader_, sizeof header) == 0)
    return true;
  // Both flags are cleared before parsing, so a load that fails below leaves neither the fast path
  // nor a stale lowest entry behind.
  current_ = false;
  lowestKnown_ = false;
  header_ = ImgHeaderV2::Read(header);
  // The count is checked against the file length before the resize, so a damaged count cannot
  // cause a huge allocation.
  if (DirectoryEnd() > uint64_t(length))
    return file_.Fail(DamagedArchive, file_.Name() + ": entry count " +
                                          std::to_string(header_.EntryCount) +
                                          " exceeds the file size");
  directory_.resize(size_t(header_.EntryCount) * ImgDirEntrySize);
  if (!file_.ReadAt(ImgHeaderV2Size, directory_.data(), directory_.size()))
    return false;
  // A non-empty message names an entry that the check found outside the file.
  if (std::string outside = EntryPastEnd(file_.Name(), uint64_t(length)); !outside.empty())
    return file_.Fail(DamagedArchive, std::move(outside));
  // Only a load that passed every check is noted for the fast path.
  std::memcpy(knownHeader_, header, sizeof header);
  knownLength_ = uint64_t(length);
  current_ = true;
  return true;
}

// Notes the in-memory header and the length file_ reports, so the next Load that finds both
// unchanged keeps directory_.
bool ImgArchiveSA::Remember() {
  const int64_t length = file_.KnownLength();
  if (length < 0)
    return false;
  header_.Write(knownHeader_);
  knownLength_ = uint64_t(length);
  current_ = true;
  return true;
}

uint32_t ImgArchiveSA::OffsetOf(int64_t index) const {
  // The first 4 bytes of a record are its offset in sectors, little-endian.
  return LittleEndian::ReadU32(directory_.data() + size_t(index) * ImgDirEntrySize);
}

// One linear scan, cached until lowestKnown_ is cleared; the strict < keeps the first of equal
// offsets, so offsets 5, 3, 3 give index 1.
int64_t ImgArchiveSA::Lowest() {
  if (!lowestKnown_) {
    lowest_ = -1;
    for (uint32_t i = 0; i < header_.EntryCount; ++i) {
      if (lowest_ < 0 || OffsetOf(i) < OffsetOf(lowest_))
        lowest_ = i;
    }
    lowestKnown_ = true;
  }
  return lowest_;
}

int64_t ImgArchiveSA::FindFileToIMG(const std::string &name) const {
  const uint8_t *records = directory_.data();
  // Names of four bytes or more are screened by their first four bytes in
  // one comparison each: the scan of a large directory stays cheap.
  if (name.size() >= 4) {
    // Both sides are copied as raw bytes, so the comparison does not depend on byte order; the
    // record's name field starts at byte 8.
    uint32_t head;
    std::memcpy(&head, name.data(), 4);
    for (uint32_t i = 0; i < header_.EntryCount; ++i) {
      const uint8_t *record = records + size_t(i) * ImgDirEntrySize;
      uint32_t start;
      std::memcpy(&start, record + 8, 4);
      if (start == head && DirNameIs(record, name))
        return i;
    }
    return -1;
  }
  // Shorter names have fewer than four bytes to take, so each record is compared in full.
  for (uint32_t i = 0; i < header_.EntryCount; ++i) {
    if (DirNameIs(records + size_t(i) * ImgDirEntrySize, name))
      return i;
  }
  return -1;
}

ImgArchive::Place ImgArchiveSA::DataOf(int64_t index) const {
  return RecordPlace(directory_.data() + size_t(index) * ImgDirEntrySize);
}

ImgArchive::Place ImgArchiveSA::RecordPlace(const uint8_t *record) const {
  // Both fields count sectors: the offset is multiplied directly, while the size field, two 16-bit
  // sizes, goes through SectorsV2 first.
  return {uint64_t(LittleEndian::ReadU32(record)) * SectorSize,
          uint64_t(ImgLayout::SectorsV2(LittleEndian::ReadU32(record + 4))) * SectorSize};
}

std::string ImgArchiveSA::NameOf(int64_t index) const {
  return Entry(index).Name;
}

bool ImgArchiveSA::CanStore(const std::string &name, uint32_t size, bool newEntry) {
  // PaddedSize rounds up to whole sectors; a new entry must also have a name that fits the
  // record's name field.
  if (ImgLayout::PaddedSize(size) / SectorSize > ImgLayout::MaxSectorsV2)
    return file_.Fail(SystemError::InvalidParameter,
                      name + ": " + std::to_string(size) +
                          " bytes are more than an entry of this archive version holds");
  return !newEntry || file_.FitsDirName(name);
}

bool ImgArchiveSA::ReadData(const Place &place, const ImgDataSink &sink) {
  return file_.ReadInto(place.offset, place.size, sink);
}

bool ImgArchiveSA::WriteEntry(int64_t index, const ImgDirEntry &entry) {
  // When the rewritten entry was the lowest, its offset may have grown, so the cache is dropped
  // and rescanned later; otherwise the entry takes over when it is lower, or equal and earlier,
  // keeping Lowest's first-of-equal rule.
  if (lowestKnown_) {
    if (index == lowest_)
      lowestKnown_ = false;
    else if (lowest_ < 0 || entry.Offset < OffsetOf(lowest_) ||
             (entry.Offset == OffsetOf(lowest_) && index < lowest_))
      lowest_ = index;
  }
  // The copy in memory changes first; the same 32 bytes then go to the record's place after the
  // header.
  uint8_t *record = directory_.data() + size_t(index) * ImgDirEntrySize;
  entry.Write(record);
  return file_.WriteAt(ImgHeaderV2Size + uint64_t(index) * ImgDirEntrySize, record,
                       ImgDirEntrySize);
}

// The loop is capped at the entry count, so it always ends.
bool ImgArchiveSA::MakeRoom(uint64_t room, bool inclusive) {
  // Normally one entry moves; more only when several begin in the same
  // sector, where moving just one would still leave the new record on data.
  for (uint32_t moved = 0; moved < header_.EntryCount; ++moved) {
    const int64_t lowest = Lowest();
    if (lowest < 0)
      return true;
    // Only the offset changes: the size field keeps its bytes.
    ImgDirEntry entry = Entry(lowest);
    const uint64_t start = uint64_t(entry.Offset) * SectorSize;
    // Data that starts inside the directory area cannot be moved out of its way, so the search
    // stops.
    if (start < DirectoryEnd())
      return true;
    const uint64_t gap = start - DirectoryEnd();
    // With room 32 and the directory ending at 104, data at 136 leaves a gap of 32: moved when
    // inclusive, kept when not.
    if (inclusive ? gap > room : gap >= room)
      return true;
    uint32_t sector = 0;
    // The new place is asked for past the directory as it will be with one more record; the data
    // is copied before the record points to it.
    if (!file_.AppendSector(DirectoryEnd() + ImgDirEntrySize, sector) ||
        !file_.Copy(start, DataOf(lowest).size, uint64_t(sector) * SectorSize))
      return false;
    // Rewriting the lowest entry drops the cache, so the next pass rescans for the new lowest.
    entry.Offset = sector;
    if (!WriteEntry(lowest, entry))
      return false;
  }
  return true;
}

// The record goes into the slot after the last counted one; if its write fails, the header still
// leaves it uncounted.
bool ImgArchiveSA::AddEntry(const ImgDirEntry &entry) {
  const int64_t index = header_.EntryCount;
  directory_.resize(directory_.size() + ImgDirEntrySize);
  if (!WriteEntry(index, entry))
    return false;
  // The record counts only once the header says so.
  ImgHeaderV2 header = header_;
  ++header.EntryCount;
  uint8_t bytes[ImgHeaderV2Size];
  header.Write(bytes);
  if (!file_.WriteAt(0, bytes, sizeof bytes))
    return false;
  // header_ takes the new count only once the header is on disk.
  header_ = header;
  return true;
}

bool ImgArchiveSA::WriteNewFile(const std::string &name, uint32_t size,
                                const ImgDataSource &source) {
  current_ = false;
  if (!MakeRoom(NewRecordRoom, true))
    return false;
  // padded / SectorSize is the whole-sector count stored in the record.
  const uint64_t padded = ImgLayout::PaddedSize(size);
  uint32_t sector = 0;
  std::vector<uint8_t> head;
  if (!file_.AppendSector(DirectoryEnd() + ImgDirEntrySize, sector) ||
      !file_.WriteFrom(uint64_t(sector) * SectorSize, size, padded, source, head))
    return false;
  // Remember runs only after both the record and the header were written.
  return AddEntry({sector, uint32_t(padded / SectorSize), name}) && Remember();
}

bool ImgArchiveSA::ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                               const ImgDataSource &source) {
  current_ = false;
  ImgDirEntry entry = Entry(index);
  const uint64_t padded = ImgLayout::PaddedSize(size);
  const uint64_t available = DataOf(index).size;
  std::vector<uint8_t> head;
  // The old place is reused whenever it is at least as large as the padded new data; otherwise the
  // data goes to an appended sector and the old sectors stay behind.
  if (available >= padded) {
    // In place; the sectors the new data leaves over are cleared.
    if (!file_.WriteFrom(uint64_t(entry.Offset) * SectorSize, size, available, source, head))
      return false;
  } else {
    uint32_t sector = 0;
    if (!file_.AppendSector(DirectoryEnd() + ImgDirEntrySize, sector) ||
        !file_.WriteFrom(uint64_t(sector) * SectorSize, size, padded, source, head))
      return false;
    entry.Offset = sector;
  }
  // Even in place the record takes the new padded size, so the stored size can shrink.
  entry.Size = uint32_t(padded / SectorSize);
  entry.Name = name;
  return WriteEntry(index, entry) && Remember();
}

// The index is ignored: the scan finds the last record of that name.
bool ImgArchiveSA::RemoveFile(int64_t, const std::string &name) {
  int64_t last = -1;
  for (uint32_t i = 0; i < header_.EntryCount; ++i) {
    if (DirNameIs(directory_.data() + size_t(i) * ImgDirEntrySize, name))
      last = i;
  }
  if (last < 0)
    return true;
  current_ = false;
  lowestKnown_ = false;
  // Header and records go out in one write, so the count never disagrees
  // with the records. The slot freed at the end is cleared: left as it
  // was, it would hold a copy of the last record, and an undo that checks
  // the bytes a change wrote there would take the archive for unchanged.
  std::vector<uint8_t> original(ImgHeaderV2Size + directory_.size());
  header_.Write(original.data());
  std::memcpy(original.data() + ImgHeaderV2Size, directory_.data(), directory_.size());
  std::vector<uint8_t> changed = original;
  ImgHeaderV2 header = header_;
  --header.EntryCount;
  header.Write(changed.data());
  // Removing index 2 starts at byte 64 of the directory; every later record moves up 32 bytes.
  const size_t at = size_t(last) * ImgDirEntrySize;
  std::memmove(changed.data() + ImgHeaderV2Size + at,
               changed.data() + ImgHeaderV2Size + at + ImgDirEntrySize,
               directory_.size() - at - ImgDirEntrySize);
  std::memset(changed.data() + changed.size() - ImgDirEntrySize, 0, ImgDirEntrySize);
  if (!file_.Rewrite(0, changed, original))
    return false;
  header_ = header;
  // The copy in memory is changed only after the file write succeeded.
  directory_.erase(directory_.begin() + ptrdiff_t(at),
                   directory_.begin() + ptrdiff_t(at + ImgDirEntrySize));
  return Remember();
}

std::vector<uint8_t> ImgArchiveSA::RecordOf(int64_t index) const {
  return DirRecordAt(directory_, index);
}

bool ImgArchiveSA::Lengths(uint64_t &img, uint64_t &dir) {
  const int64_t length = file_.Length();
  img = uint64_t(std::max<int64_t>(length, 0));
  // A single file: there is no separate directory length, and a failed length query reports 0 and
  // false.
  dir = 0;
  return length >= 0;
}

bool ImgArchiveSA::CutTo(uint64_t length) {
  // The length changes without Remember, so the next Load rereads.
  current_ = false;
  return file_.SetLength(length);
}

bool ImgArchiveSA::RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                                const ImgDataSource &source) {
  if (record.size() != ImgDirEntrySize || !file_.FitsDirName(name))
    return file_.Fail(SystemError::InvalidParameter, name + ": no directory record to put back");
  current_ = false;
  ImgDirEntry entry = ImgDirEntry::Read(record.data());
  entry.Name = name;
  // An entry of that name is overwritten in place; otherwise room is made and a record is
  // appended.
  const int64_t found = FindFileToIMG(name);
  if (found < 0 && !MakeRoom(NewRecordRoom, true))
    return false;
  // headEnd is where the directory will end, the floor for the restored data's place.
  const uint64_t headEnd = DirectoryEnd() + (found < 0 ? ImgDirEntrySize : 0);
  uint64_t at = 0;
  if (!WriteRestored(file_, RecordPlace(record.data()), found, headEnd, source, at))
    return false;
  // WriteRestored returns a byte offset; the record stores sectors, and its size field stays as it
  // was saved.
  entry.Offset = uint32_t(at / SectorSize);
  return (found >= 0 ? WriteEntry(found, entry) : AddEntry(entry)) && Remember();
}

bool ImgArchiveSA::WriteMetka(FileSystem &files, const std::string &path) {
  // Opened exclusively, and the local archive object ends with this call, so no Remember is
  // needed.
  auto file = files.OpenReadWrite(path, ShareMode::None);
  if (!file)
    return false;
  ImgArchiveSA archive(std::move(file), path);
  if (!archive.Load() || archive.FindFileToIMG(ImgLayout::MarkerSA) >= 0)
    return false;
  // The marker's record needs its 32 bytes; exactly 32 is enough here.
  if (!archive.MakeRoom(NewRecordRoom, false))
    return false;
  uint32_t sector = 0;
  if (!archive.file_.AppendSector(archive.DirectoryEnd() + ImgDirEntrySize, sector) ||
      !archive.file_.Fill(uint64_t(sector) * SectorSize, SectorSize))
    return false;
  return archive.AddEntry({sector, 1, ImgLayout::MarkerSA});
}

} // namespace kindrel
