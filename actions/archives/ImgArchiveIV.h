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
  static std::unique_ptr<ImgArchiveIV> OpenIMG(FileSystem &files, const std::string &path,
                                               const std::string &name);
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

  const ImgHeaderV3 &Header() const { return header_; }
  ImgEntryV3 Entry(int64_t index) const;
  const std::vector<std::string> &Names() const { return names_; }

private:
  ImgArchiveIV(std::unique_ptr<File> file, const std::string &name);

  uint64_t TablesEnd() const;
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
