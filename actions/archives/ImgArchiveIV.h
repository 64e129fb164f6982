#pragma once

#include "ImgArchive.h"
#include "ImgArchiveFile.h"
#include "ImgLayout.h"

#include "platform/FileSystem.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// A GTA IV archive in its plain form: a 20-byte header, the entry table and
// the name table at the start of the file, read whole on every Load. An
// encrypted archive must be decrypted (ImgCipher) before it is opened.
class ImgArchiveIV : public ImgArchive {
public:
  // Opens the archive for reading and writing, shared with other processes.
  // Null when it is missing or cannot be opened; failure then holds the code
  // and names the file.
  static std::unique_ptr<ImgArchiveIV> OpenIMG(FileSystem &files, const std::string &path,
                                               const std::string &name, ImgError &failure);
  // Adds the marker entry to the plain archive at path, opened exclusively.
  // True only when it was added now.
  static bool WriteMetka(FileSystem &files, const std::string &path);
  // The resource type for an entry name, by its extension (case-sensitive).
  // An extension outside the table gives 0: no resource kind is claimed for
  // data the game does not know.
  static uint32_t GetResID(std::string_view name);

  bool Load() override;
  // Comparison without regard to letter case, first match in name order.
  int64_t FindFileToIMG(const std::string &name) const override;
  Place DataOf(int64_t index) const override;
  std::string NameOf(int64_t index) const override;
  bool CanStore(const std::string &name, uint32_t size, bool newEntry) override;
  bool WriteNewFile(const std::string &name, uint32_t size, const ImgDataSource &source) override;
  bool ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                   const ImgDataSource &source) override;
  bool RemoveFile(int64_t index, const std::string &name) override;
  bool ReadData(const Place &place, const ImgDataSink &sink) override;
  ImgLayout::RestoreLayout Layout() const override { return ImgLayout::RestoreLayout::IV; }
  int64_t Count() const override { return header_.EntryCount; }
  uint64_t HeadEnd() const override {
    return ImgLayout::ImgHeaderV3Size + uint64_t(header_.TableSize);
  }
  std::vector<uint8_t> RecordOf(int64_t index) const override;
  size_t RecordSize() const override { return ImgLayout::ImgEntryV3Size; }
  Place RecordPlace(const uint8_t *record) const override;
  bool RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                    const ImgDataSource &source) override;
  bool Lengths(uint64_t &img, uint64_t &dir) override;
  bool CutTo(uint64_t length) override { return file_.SetLength(length); }
  void Watch(ImgArchiveWatcher *watcher) override { file_.Watch(watcher, 1); }

  const ImgHeaderV3 &Header() const { return header_; }
  ImgEntryV3 Entry(int64_t index) const;
  const std::vector<std::string> &Names() const { return names_; }

private:
  ImgArchiveIV(std::unique_ptr<File> file, const std::string &name);

  uint64_t TablesEnd() const;
  // Where the terminator of a new entry's name will lie, the last byte the
  // tables take once the entry is added: data that begins at or below it is
  // in the way.
  uint64_t NewEntryLimit(const std::string &name) const;
  // The entry with the lowest Offset (the first of equal ones), or -1.
  int64_t GetFirstFile() const;
  // Moves lowest-placed entries to the end while they begin at or below
  // limit; clearOld zeroes the sectors they leave.
  bool MakeRoom(uint64_t limit, bool clearOld);
  bool WriteEntry(int64_t index, const ImgEntryV3 &entry);
  // Writes the header, the entry table with one more record and the names
  // with one more name, in one write.
  bool AddEntry(const ImgEntryV3 &entry, const std::string &name);
  bool WriteFileIMG(const std::string &name, uint32_t size, const ImgDataSource &source,
                    uint64_t minimum);

  ImgArchiveFile file_;
  ImgHeaderV3 header_;
  std::vector<uint8_t> head_; // header and tables as read
  std::vector<std::string> names_;
  size_t namesLength_ = 0; // bytes of the names and their terminators
};

} // namespace kindrel
