#pragma once

#include "ImgArchive.h"
#include "ImgCipher.h"
#include "ImgDigest.h"
#include "ImgLayout.h"

#include "engine/TVxAction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

// "N9": puts an archive back as it was before one item of an archive step
// changed it, from the restore record the archive actions wrote while
// installing (ImgUndoJournal). Only uninstallers hold such records.
//
// When the archive's files still have the lengths and the bytes the change
// left (the record's digest), or the change never ended (no digest), the
// saved bytes go back where they were and the files are cut to their former
// lengths: the archive is as it was, byte for byte. Otherwise something else
// has changed it since, and the entry is put back by name instead (its former
// record and data, or its removal); a decryption is then not undone and the
// IV archive stays plain. Either way the data file is then cut to the end of
// what its tables and entries use, but never below the record's keep length:
// unused bytes the archive had are its own, while bytes of entries removed
// since may go. Failures are skipped silently, as in every undo.
class TVxActionRestoreImg : public TVxAction {
public:
  TVxActionRestoreImg();
  ~TVxActionRestoreImg() override;

  // The key of encrypted archives, for an IV archive found encrypted again
  // when its entry must be put back by name.
  void ImgArchiveKey(const std::optional<ImgCipher::Key> &key) { key_ = key; }

  void InstallMod() override;
  bool ReadPastBody() override;
  void GetLinks() override;

private:
  using Range = ImgDigest::Range;

  // Reads the chunk headers after a record's header up to its terminator,
  // passing over their bytes; false when the record is damaged.
  bool ScanChunks(const ArchiveRestoreHeader &header, std::vector<Range> &ranges);
  void Restore(const ArchiveRestoreHeader &header, const std::vector<Range> &ranges,
               int64_t chunksAt);
  // True when the archive is as the change left it, or the change never
  // ended.
  bool Unchanged(const ArchiveRestoreHeader &header, const std::string &path,
                 const std::string &dirPath, const std::vector<Range> &ranges);
  bool PutBytesBack(const ArchiveRestoreHeader &header, const std::string &path,
                    const std::string &dirPath, const std::vector<Range> &ranges, int64_t chunksAt);
  void PutEntryBack(const ArchiveRestoreHeader &header, ImgArchive &archive,
                    const std::vector<Range> &ranges, int64_t chunksAt);
  // Cuts the data file down to what the archive still uses.
  void Shrink(const ArchiveRestoreHeader &header, ImgArchive &archive);
  std::unique_ptr<ImgArchive> OpenArchive(const ArchiveRestoreHeader &header,
                                          const std::string &path);
  std::optional<ImgCipher::Key> key_;
  std::vector<uint8_t> buffer_;
};

} // namespace kindrel
