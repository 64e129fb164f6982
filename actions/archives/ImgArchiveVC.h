#pragma once

#include "ImgArchive.h"
#include "ImgArchiveFile.h"
#include "ImgLayout.h"

#include "platform/FileSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace kindrel {

// A Vice City archive: the data in the `.img` file, the directory in the
// `.dir` file beside it, which is nothing but 32-byte records.
class ImgArchiveVC : public ImgArchive {
public:
  // The `.dir` beside an `.img`: the same path with the file name's
  // extension replaced by ".dir".
  static std::string DirPath(const std::string &imgPath);
  // Opens both files for reading and writing, shared with other processes.
  // Null when the `.img` is missing or either file cannot be opened; failure
  // then holds the code and names the file that failed.
  static std::unique_ptr<ImgArchiveVC> OpenIMG(FileSystem &files, const std::string &path,
                                               const std::string &name, ImgError &failure);
  // Adds the marker entry, both files opened exclusively; true only when it
  // was added now.
  static bool WriteMetka(FileSystem &files, const std::string &path);

  // The record count is the `.dir` length / 32; a partial record at the end
  // is ignored.
  bool Load() override;
  int64_t FindFileToIMG(const std::string &name) const override;
  Place DataOf(int64_t index) const override;
  std::string NameOf(int64_t index) const override;
  bool CanStore(const std::string &name, uint32_t size, bool newEntry) override;
  bool WriteNewFile(const std::string &name, uint32_t size, const ImgDataSource &source) override;
  bool ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                   const ImgDataSource &source) override;
  // Drops the last entry of that name; the `.dir` gets 32 bytes shorter.
  bool RemoveFile(int64_t index, const std::string &name) override;
  bool ReadData(const Place &place, const ImgDataSink &sink) override;
  ImgLayout::RestoreLayout Layout() const override { return ImgLayout::RestoreLayout::VC; }
  int64_t Count() const override { return int64_t(RecordCount()); }
  uint64_t HeadEnd() const override { return 0; }
  std::vector<uint8_t> RecordOf(int64_t index) const override;
  size_t RecordSize() const override { return ImgLayout::ImgDirEntrySize; }
  Place RecordPlace(const uint8_t *record) const override { return DirPlace(record); }
  bool RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                    const ImgDataSource &source) override;
  bool Lengths(uint64_t &img, uint64_t &dir) override;
  bool CutTo(uint64_t length) override { return img_.SetLength(length); }
  void Watch(ImgArchiveWatcher *watcher) override;

  size_t RecordCount() const { return directory_.size() / ImgLayout::ImgDirEntrySize; }
  ImgDirEntry Entry(int64_t index) const;

private:
  ImgArchiveVC(std::unique_ptr<File> img, std::unique_ptr<File> dir, const std::string &name);

  int64_t Find(const std::string &name, bool last) const;

  ImgArchiveFile img_;
  ImgArchiveFile dir_;
  std::vector<uint8_t> directory_;
  uint64_t dirLength_ = 0;
};

} // namespace kindrel
