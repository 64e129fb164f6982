#include "ImgArchiveVC.h"

#include "platform/SystemError.h"

#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ImgDirEntrySize;
using ImgLayout::SectorSize;

bool NameIs(const uint8_t *field, const std::string &name) {
  const size_t n = name.size();
  // The first byte settles almost every comparison of a large directory.
  if (n == 0 ? field[0] != 0 : field[0] != uint8_t(name[0]))
    return false;
  if (n > ImgLayout::DirNameSize || std::memcmp(field, name.data(), n) != 0)
    return false;
  return n == ImgLayout::DirNameSize || field[n] == 0;
}

} // namespace

ImgArchiveVC::ImgArchiveVC(std::unique_ptr<File> img, std::unique_ptr<File> dir,
                           const std::string &name)
    : img_(std::move(img), name, error_), dir_(std::move(dir), DirPath(name), error_) {}

std::string ImgArchiveVC::DirPath(const std::string &imgPath) {
  const size_t slash = imgPath.find_last_of("\\/");
  const size_t dot = imgPath.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? imgPath.substr(0, dot) : imgPath) + ".dir";
}

std::unique_ptr<ImgArchiveVC> ImgArchiveVC::OpenIMG(FileSystem &files, const std::string &path,
                                                    const std::string &name) {
  auto img = ImgArchiveFile::OpenExisting(files, path);
  if (!img)
    return nullptr;
  auto dir = ImgArchiveFile::OpenExisting(files, DirPath(path));
  if (!dir)
    return nullptr;
  return std::unique_ptr<ImgArchiveVC>(new ImgArchiveVC(std::move(img), std::move(dir), name));
}

ImgDirEntry ImgArchiveVC::Entry(int64_t index) const {
  return ImgDirEntry::Read(directory_.data() + size_t(index) * ImgDirEntrySize);
}

bool ImgArchiveVC::Load() {
  const int64_t length = dir_.Length();
  if (length < 0)
    return false;
  dirLength_ = uint64_t(length);
  directory_.resize(size_t(dirLength_ / ImgDirEntrySize * ImgDirEntrySize));
  return dir_.ReadAt(0, directory_.data(), directory_.size());
}

int64_t ImgArchiveVC::Find(const std::string &name, bool last) const {
  int64_t found = -1;
  for (size_t i = 0; i < RecordCount(); ++i) {
    if (NameIs(directory_.data() + i * ImgDirEntrySize + 8, name)) {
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
  const ImgDirEntry entry = Entry(index);
  return {uint64_t(entry.Offset) * SectorSize, uint64_t(entry.Size) * SectorSize};
}

std::string ImgArchiveVC::NameOf(int64_t index) const {
  return Entry(index).Name;
}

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
  dirLength_ += sizeof record;
  return true;
}

bool ImgArchiveVC::ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                               const ImgDataSource &source) {
  ImgDirEntry entry = Entry(index);
  const uint64_t padded = ImgLayout::PaddedSize(size);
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
  if (!dir_.SetLength(changed.size())) {
    const ImgError failure = error_;
    dir_.WriteAt(0, directory_.data(), directory_.size());
    error_ = failure;
    return false;
  }
  directory_ = std::move(changed);
  dirLength_ = directory_.size();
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
  return archive.dir_.WriteAt(archive.dirLength_, record, sizeof record);
}

} // namespace kindrel
