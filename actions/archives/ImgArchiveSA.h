#pragma once

#include "ImgArchive.h"
#include "ImgArchiveFile.h"
#include "ImgLayout.h"

#include "platform/FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace kindrel {

// A San Andreas archive: an 8-byte header and the directory at the start of
// the one file. Load reads the header every time and the directory whole, in
// one read, unless header and file length are still as this object's own
// last change left them (a step's items then share one read).
class ImgArchiveSA : public ImgArchive {
public:
  // Opens the archive for reading and writing, shared with other processes.
  // Null when it is missing or cannot be opened; failure then holds the code
  // and names the file (name is how messages call the archive).
  static std::unique_ptr<ImgArchiveSA> OpenIMG(FileSystem &files, const std::string &path,
                                               const std::string &name, ImgError &failure);
  // Adds the marker entry to the archive at path, opened exclusively. True
  // only when it was added now.
  static bool WriteMetka(FileSystem &files, const std::string &path);

  bool Load() override;
  // Exact byte comparison, first match in directory order.
  int64_t FindFileToIMG(const std::string &name) const override;
  Place DataOf(int64_t index) const override;
  std::string NameOf(int64_t index) const override;
  bool CanStore(const std::string &name, uint32_t size, bool newEntry) override;
  bool WriteNewFile(const std::string &name, uint32_t size, const ImgDataSource &source) override;
  bool ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                   const ImgDataSource &source) override;
  // Drops the last entry of that name.
  bool RemoveFile(int64_t index, const std::string &name) override;
  bool ReadData(const Place &place, const ImgDataSink &sink) override;
  ImgLayout::RestoreLayout Layout() const override { return ImgLayout::RestoreLayout::SA; }
  int64_t Count() const override { return header_.EntryCount; }
  uint64_t HeadEnd() const override { return DirectoryEnd(); }
  std::vector<uint8_t> RecordOf(int64_t index) const override;
  size_t RecordSize() const override { return ImgLayout::ImgDirEntrySize; }
  Place RecordPlace(const uint8_t *record) const override;
  bool RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                    const ImgDataSource &source) override;
  bool Lengths(uint64_t &img, uint64_t &dir) override;
  bool CutTo(uint64_t length) override;
  void Watch(ImgArchiveWatcher *watcher) override { file_.Watch(watcher, 1); }

  uint32_t EntryCount() const { return header_.EntryCount; }
  // The record as stored: its Size is the raw field of two 16-bit sizes.
  ImgDirEntry Entry(int64_t index) const;

private:
  ImgArchiveSA(std::unique_ptr<File> file, const std::string &name);

  uint64_t DirectoryEnd() const;
  uint32_t OffsetOf(int64_t index) const;
  // The entry with the lowest Offset (the first of equal ones), or -1.
  int64_t Lowest();
  // Notes the header and length the archive has after a change of ours.
  bool Remember();
  // Moves the lowest-placed entry's data to the end while it begins no more
  // than `room` bytes after the end of the directory (less than `room` when
  // not inclusive); an entry placed inside the directory area is never moved.
  bool MakeRoom(uint64_t room, bool inclusive);
  bool WriteEntry(int64_t index, const ImgDirEntry &entry);
  // Appends a new directory record and counts it in the header.
  bool AddEntry(const ImgDirEntry &entry);

  ImgArchiveFile file_;
  ImgHeaderV2 header_;
  std::vector<uint8_t> directory_;
  bool current_ = false; // directory_ is the archive as we last left it
  uint64_t knownLength_ = 0;
  uint8_t knownHeader_[ImgLayout::ImgHeaderV2Size] = {};
  int64_t lowest_ = -1;
  bool lowestKnown_ = false;
};

} // namespace kindrel
