/*
 * Works on a Vice City pair: directory_ holds the whole records of the `.dir` file, while
 * dirLength_ holds that file's full byte length, a partial record at the end included. Data goes
 * to sectors appended to the `.img`; with no header there, sectors are asked for with a floor of
 * 0. Replaced and removed records change both directory_ and the `.dir`. Appended records go to
 * the file only, so Load has to run before a later Find or Entry can see them.
 */
#include "ImgArchiveVC.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ImgDirEntrySize;
using ImgLayout::SectorSize;

} // namespace

// dir_ is named by DirPath(name), so its messages name the `.dir`.
ImgArchiveVC::ImgArchiveVC(std::unique_ptr<File> img, std::unique_ptr<File> dir,
                           const std::string &name)
    : img_(std::move(img), name, error_), dir_(std::move(dir), DirPath(name), error_) {}

std::string ImgArchiveVC::DirPath(const std::string &imgPath) {
  const size_t slash = imgPath.find_last_of("\\/");
  const size_t dot = imgPath.rfind('.');
  // Only a dot after the last separator counts: "models/gta3.img" gives "models/gta3.dir", while
  // "data.v2/archive" gives "data.v2/archive.dir".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? imgPath.substr(0, dot) : imgPath) + ".dir";
}

std::unique_ptr<ImgArchiveVC> ImgArchiveVC::OpenIMG(FileSystem &files, const std::string &path,
                                                    const std::string &name, ImgError &failure) {
  auto img = ImgArchiveFile::OpenExisting(files, path);
  if (!img) {
    failure = {LastSystemError(), name};
    return nullptr;
  }
  auto dir = ImgArchiveFile::OpenExisting(files, DirPath(path));
  if (!dir) {
    // The failure names the `.dir` rather than the `.img`.
    failure = {LastSystemError(), DirPath(name)};
    return nullptr;
  }
  return std::unique_ptr<ImgArchiveVC>(new ImgArchiveVC(std::move(img), std::move(dir), name));
}

ImgDirEntry ImgArchiveVC::Entry(int64_t index) const {
  return DirEntryAt(directory_, index);
}

bool ImgArchiveVC::Load() {
  const int64_t length = dir_.Length();
  if (length < 0)
    return false;
  dirLength_ = uint64_t(length);
  // Only whole records are read: 100 bytes give 96 bytes, 3 records, while dirLength_ keeps 100.
  directory_.resize(size_t(dirLength_ / ImgDirEntrySize * ImgDirEntrySize));
  if (!dir_.ReadAt(0, directory_.data(), directory_.size()))
    return false;
  const int64_t imgLength = img_.Length();
  if (imgLength < 0)
    return false;
  // Entries are checked against the length of the `.img`, where their data lies.
  if (std::string outside = EntryPastEnd(img_.Name(), uint64_t(imgLength)); !outside.empty())
    return img_.Fail(DamagedArchive, std::move(outside));
  return true;
}

// With last set, the scan runs to the end and keeps the final match; otherwise it stops at the
// first.
int64_t ImgArchiveVC::Find(const std::string &name, bool last) const {
  int64_t found = -1;
  for (size_t i = 0; i < RecordCount(); ++i) {
    if (DirNameIs(directory_.data() + i * ImgDirEntrySize, name)) {
      found = int64_t(i);
      if (!last)
        break;
    }
  }
  return found;
}

int64_t ImgArchiveVC::FindFileToIMG(const std::string &name) const {
  return Find(name, false);
}

ImgArchive::Place ImgArchiveVC::DataOf(int64_t index) const {
  return DirPlace(directory_.data() + size_t(index) * ImgDirEntrySize);
}

std::string ImgArchiveVC::NameOf(int64_t index) const {
  return Entry(index).Name;
}

// No size limit is checked here; only a new entry's name must fit the record's name field.
bool ImgArchiveVC::CanStore(const std::string &name, uint32_t, bool newEntry) {
  return !newEntry || img_.FitsDirName(name);
}

bool ImgArchiveVC::ReadData(const Place &place, const ImgDataSink &sink) {
  return img_.ReadInto(place.offset, place.size, sink);
}

bool ImgArchiveVC::WriteNewFile(const std::string &name, uint32_t size,
                                const ImgDataSource &source) {
  // The directory is a file of its own: no room has to be made.
  const uint64_t padded = ImgLayout::PaddedSize(size);
  uint32_t sector = 0;
  std::vector<uint8_t> head;
  if (!img_.AppendSector(0, sector) ||
      !img_.WriteFrom(uint64_t(sector) * SectorSize, size, padded, source, head))
    return false;
  uint8_t record[ImgDirEntrySize];
  ImgDirEntry{sector, uint32_t(padded / SectorSize), name}.Write(record);
  // After a partial record, as the directory file ends.
  if (!dir_.WriteAt(dirLength_, record, sizeof record))
    return false;
  // Only the length grows; directory_ picks up the record at the next Load.
  dirLength_ += sizeof record;
  return true;
}

bool ImgArchiveVC::ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                               const ImgDataSource &source) {
  ImgDirEntry entry = Entry(index);
  const uint64_t padded = ImgLayout::PaddedSize(size);
  // The old place holds entry.Size whole sectors; in place, the whole of it is written over.
  const uint64_t available = uint64_t(entry.Size) * SectorSize;
  std::vector<uint8_t> head;
  if (available >= padded) {
    if (!img_.WriteFrom(uint64_t(entry.Offset) * SectorSize, size, available, source, head))
      return false;
  } else {
    uint32_t sector = 0;
    if (!img_.AppendSector(0, sector) ||
        !img_.WriteFrom(uint64_t(sector) * SectorSize, size, padded, source, head))
      return false;
    entry.Offset = sector;
  }
  entry.Size = uint32_t(padded / SectorSize);
  entry.Name = name;
  uint8_t *record = directory_.data() + size_t(index) * ImgDirEntrySize;
  entry.Write(record);
  return dir_.WriteAt(uint64_t(index) * ImgDirEntrySize, record, ImgDirEntrySize);
}

bool ImgArchiveVC::RemoveFile(int64_t, const std::string &name) {
  const int64_t last = Find(name, true);
  if (last < 0)
    return true;
  // Rewritten in place and cut, rather than created anew, so the directory
  // never exists empty; a partial record at the end goes as well.
  std::vector<uint8_t> changed = directory_;
  const size_t at = size_t(last) * ImgDirEntrySize;
  changed.erase(changed.begin() + ptrdiff_t(at), changed.begin() + ptrdiff_t(at + ImgDirEntrySize));
  if (!dir_.Rewrite(0, changed, directory_))
    return false;
  // When the cut fails, the old bytes are written back, and the first error is kept, since the
  // write-back may replace it.
  if (!dir_.SetLength(changed.size())) {
    const ImgError failure = error_;
    dir_.WriteAt(0, directory_.data(), directory_.size());
    error_ = failure;
    return false;
  }
  // 3 records plus 4 stray bytes become 64 bytes, and the file is cut to 64.
  directory_ = std::move(changed);
  dirLength_ = directory_.size();
  return true;
}

std::vector<uint8_t> ImgArchiveVC::RecordOf(int64_t index) const {
  return DirRecordAt(directory_, index);
}

bool ImgArchiveVC::Lengths(uint64_t &img, uint64_t &dir) {
  const int64_t imgLength = img_.Length();
  // The `.dir` is not queried once the `.img` failed; a failed length reads as 0, and the result
  // is false.
  const int64_t dirLength = imgLength < 0 ? -1 : dir_.Length();
  img = uint64_t(std::max<int64_t>(imgLength, 0));
  dir = uint64_t(std::max<int64_t>(dirLength, 0));
  return dirLength >= 0;
}

void ImgArchiveVC::Watch(ImgArchiveWatcher *watcher) {
  // Tags 1 and 2 tell the `.img` and the `.dir` apart.
  img_.Watch(watcher, 1);
  dir_.Watch(watcher, 2);
}

bool ImgArchiveVC::RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                                const ImgDataSource &source) {
  if (record.size() != ImgDirEntrySize || !img_.FitsDirName(name))
    return img_.Fail(SystemError::InvalidParameter, name + ": no directory record to put back");
  ImgDirEntry entry = ImgDirEntry::Read(record.data());
  entry.Name = name;
  const int64_t found = Find(name, false);
  uint64_t at = 0;
  // Floor 0: the `.img` has no header that data must stay clear of.
  if (!WriteRestored(img_, DirPlace(record.data()), found, 0, source, at))
    return false;
  entry.Offset = uint32_t(at / SectorSize);
  uint8_t bytes[ImgDirEntrySize];
  entry.Write(bytes);
  // An existing record changes in memory and in the file; a new one goes to the file only.
  if (found >= 0) {
    std::memcpy(directory_.data() + size_t(found) * ImgDirEntrySize, bytes, sizeof bytes);
    return dir_.WriteAt(uint64_t(found) * ImgDirEntrySize, bytes, sizeof bytes);
  }
  if (!dir_.WriteAt(dirLength_, bytes, sizeof bytes))
    return false;
  dirLength_ += sizeof bytes;
  return true;
}

bool ImgArchiveVC::WriteMetka(FileSystem &files, const std::string &path) {
  auto dir = files.OpenReadWrite(DirPath(path), ShareMode::None);
  if (!dir)
    return false;
  auto img = files.OpenReadWrite(path, ShareMode::None);
  if (!img)
    return false;
  ImgArchiveVC archive(std::move(img), std::move(dir), path);
  if (!archive.Load() || archive.FindFileToIMG(ImgLayout::MarkerVC) >= 0)
    return false;
  uint32_t sector = 0;
  if (!archive.img_.AppendSector(0, sector) ||
      !archive.img_.Fill(uint64_t(sector) * SectorSize, SectorSize))
    return false;
  uint8_t record[ImgDirEntrySize];
  ImgDirEntry{sector, 1, ImgLayout::MarkerVC}.Write(record);
  // No room has to be made: the record goes at the current end of the `.dir`.
  return archive.dir_.WriteAt(archive.dirLength_, record, sizeof record);
}

} // namespace kindrel
