/*
 * Reads one restore record from the package and, in an uninstaller that installs automatically,
 * puts the archive back from it. InstallMod reads the header, then ScanChunks walks every chunk
 * header to the terminator and checks its bounds, and only then does Restore act. Restore picks
 * byte-for-byte replay (PutBytesBack) when Unchanged holds, or else a by-name undo (PutEntryBack),
 * and either path may end in Shrink. Each of these re-reads chunk data by seeking the package back
 * to chunksAt, so the package position is moved around and set to the record's end at the last.
 * buffer_ is shared scratch for the digest check and the replay.
 */
#include "TVxActionRestoreImg.h"

#include "ImgArchiveFile.h"
#include "ImgArchiveIV.h"
#include "ImgArchiveSA.h"
#include "ImgArchiveVC.h"

#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ChunkDir;
using ImgLayout::ChunkEnd;
using ImgLayout::ChunkHeaderSize;
using ImgLayout::ChunkImg;
using ImgLayout::RestoreLayout;
using ImgLayout::RestoreUndo;

// Rejects any layout value in a record that is not one of the three known ones, so OpenArchive's
// switch is reached only with values it handles.
bool IsLayout(RestoreLayout layout) {
  return layout == RestoreLayout::VC || layout == RestoreLayout::SA || layout == RestoreLayout::IV;
}

} // namespace

TVxActionRestoreImg::TVxActionRestoreImg() {
  // The component ID is "N" followed by the restore record's number.
  SetComponentID("N" + std::to_string(UndoRecordIds::RestoreArchive));
  GetLinks();
}

TVxActionRestoreImg::~TVxActionRestoreImg() = default;

void TVxActionRestoreImg::GetLinks() {
  Links = {int32_t(UndoRecordIds::RestoreArchive)};
}

bool TVxActionRestoreImg::ScanChunks(const ArchiveRestoreHeader &header,
                                     std::vector<Range> &ranges) {
  // Slot 0 is the data file and slot 1 the directory file; the same indexing picks the limit for
  // each chunk's tag below.
  const uint64_t before[2] = {header.ImgLengthBefore, header.DirLengthBefore};
  for (;;) {
    uint8_t tag = ChunkEnd;
    if (!ScanPackage(&tag, 1))
      return false;
    if (tag == ChunkEnd)
      return true;
    // The bytes after the tag: an 8-byte offset, then a 4-byte length at byte 8.
    uint8_t fields[ChunkHeaderSize - 1];
    if ((tag != ChunkImg && tag != ChunkDir) || !ScanPackage(fields, sizeof fields))
      return false;
    const Range range{tag, ImgLayout::ReadU64(fields), LittleEndian::ReadU32(fields + 8)};
    // Only bytes the archive had before its change are ever saved.
    const uint64_t limit = before[tag == ChunkDir ? 1 : 0];
    // Offset is checked first so limit - offset cannot wrap. With limit 1000, offset 900 and
    // length 200, 200 > 100 rejects the chunk. PassPackage then steps over the chunk's bytes
    // without keeping them.
    if (range.offset > limit || range.length > limit - range.offset || !PassPackage(range.length))
      return false;
    ranges.push_back(range);
  }
}

// Steps over a whole record without acting on it, with the same damage checks as InstallMod.
bool TVxActionRestoreImg::ReadPastBody() {
  uint8_t head[ImgLayout::RestoreHeaderSize];
  std::vector<Range> ranges;
  return ScanPackage(head, sizeof head) && ScanChunks(ArchiveRestoreHeader::Read(head), ranges);
}

void TVxActionRestoreImg::InstallMod() {
  TVxActionManager &manager = *ActionManager();
  uint8_t head[ImgLayout::RestoreHeaderSize];
  if (!ReadPackage(head, sizeof head))
    return;
  const ArchiveRestoreHeader header = ArchiveRestoreHeader::Read(head);
  // Position of the first chunk header; Restore and its helpers seek back here to read the saved
  // bytes.
  const int64_t chunksAt = PackagePosition();
  std::vector<Range> ranges;
  if (!ScanChunks(header, ranges))
    return;
  // End of the record, noted before Restore moves the package position.
  const int64_t end = PackagePosition();
  // Installers never hold restore records; one found there is only read past.
  if (!manager.Installator && manager.AutoInstall && IsLayout(header.Layout) &&
      PackagePath::IsSafeRelative(header.ArchivePath))
    Restore(header, ranges, chunksAt);
  // Returns the package to the record's end whatever Restore read, so the next record is read in
  // step; progress counts the chunk bytes.
  if (SeekPackage(end))
    manager.AddProgress(end - chunksAt);
}

void TVxActionRestoreImg::Restore(const ArchiveRestoreHeader &header,
                                  const std::vector<Range> &ranges, int64_t chunksAt) {
  TVxActionManager &manager = *ActionManager();
  const std::string path = manager.GamePath() + header.ArchivePath;
  // An empty directory path means the layout has no directory file; Unchanged and PutBytesBack
  // skip that slot.
  const std::string dirPath =
      header.Layout == RestoreLayout::VC ? ImgArchiveVC::DirPath(path) : std::string();
  // Clears the archive's attributes before any open for writing.
  manager.Files().SetAttributes(path, FileAttributes::Normal);
  // ResumeBytesBack replays without the digest check. An OnBytesBack callback that returns false
  // stops the undo as a failure.
  if (manager.ResumeBytesBack || Unchanged(header, path, dirPath, ranges)) {
    if (manager.OnBytesBack && !manager.OnBytesBack()) {
      NoteUndoFailure();
      return;
    }
    // The archive is now as it was before the change; if entries that were
    // there then have gone since, what held them at the end goes too.
    if (!PutBytesBack(header, path, dirPath, ranges, chunksAt))
      NoteUndoFailure();
    else if (header.Undo != RestoreUndo::None)
      if (auto archive = OpenArchive(header, path); archive && archive->Load())
        Shrink(header, *archive);
  } else if (auto archive = OpenArchive(header, path); archive && archive->Load()) {
    // The archive changed since, so only the entry is put back by name, from the same saved bytes.
    PutEntryBack(header, *archive, ranges, chunksAt);
  }
}

// Worked numbers: KeepLength 5000, length 8000, LiveEnd 3000 gives max(min(5000, 8000), 3000) =
// 5000, cut to 5000. With LiveEnd 6000 the cut stops at 6000. A KeepLength of UINT64_MAX gives min
// = length, so nothing is cut.
void TVxActionRestoreImg::Shrink(const ArchiveRestoreHeader &header, ImgArchive &archive) {
  // Cut down to what the tables and entries use, but never through bytes
  // that lay unused before the change: those were the archive's own.
  uint64_t length = 0;
  uint64_t dirLength = 0;
  if (!archive.Lengths(length, dirLength))
    return;
  const uint64_t keep = std::max(std::min(header.KeepLength, length), archive.LiveEnd());
  if (keep < length)
    archive.CutTo(keep);
}

bool TVxActionRestoreImg::Unchanged(const ArchiveRestoreHeader &header, const std::string &path,
                                    const std::string &dirPath, const std::vector<Range> &ranges) {
  // A record without Done has no digest to compare.
  if (!header.Done)
    return true;
  FileSystem &files = ActionManager()->Files();
  const uint64_t after[2] = {header.ImgLengthAfter, header.DirLengthAfter};
  const std::string paths[2] = {path, dirPath};
  std::unique_ptr<File> opened[2];
  File *readers[2] = {};
  // Each file present must open and have exactly the length the change left; any other length
  // means it changed since.
  for (size_t slot = 0; slot < 2; ++slot) {
    if (paths[slot].empty())
      continue;
    opened[slot] = files.OpenRead(paths[slot], ShareMode::ReadWrite);
    if (!opened[slot] || opened[slot]->Size() != int64_t(after[slot]))
      return false;
    readers[slot] = opened[slot].get();
  }
  const uint64_t before[2] = {header.ImgLengthBefore, header.DirLengthBefore};
  buffer_.resize(BufferSize);
  ImgDigest::Value digest;
  // The digest covers the files' bytes as found now, with the saved ranges and both length pairs,
  // and must match the one stored when the change ended.
  return ImgDigest::Compute(readers, ranges, before, after, buffer_, digest) &&
         std::equal(digest.begin(), digest.end(), header.Digest);
}

// Writes each chunk's saved bytes back at its offset, then sets both files to their former
// lengths.
bool TVxActionRestoreImg::PutBytesBack(const ArchiveRestoreHeader &header, const std::string &path,
                                       const std::string &dirPath, const std::vector<Range> &ranges,
                                       int64_t chunksAt) {
  FileSystem &files = ActionManager()->Files();
  ImgError error;
  std::unique_ptr<ImgArchiveFile> targets[2];
  const std::string paths[2] = {path, dirPath};
  for (size_t slot = 0; slot < 2; ++slot) {
    if (paths[slot].empty())
      continue;
    auto file = ImgArchiveFile::OpenExisting(files, paths[slot]);
    if (!file)
      return false;
    targets[slot] = std::make_unique<ImgArchiveFile>(std::move(file), paths[slot], error);
  }
  buffer_.resize(BufferSize);
  // Each chunk is a header followed by its bytes. With chunksAt 100 and a first chunk of 50 bytes,
  // its data is at 100 + ChunkHeaderSize and the next chunk's data at 100 + 2 * ChunkHeaderSize +
  // 50.
  int64_t at = chunksAt;
  for (const Range &range : ranges) {
    // A chunk for the directory file fails the replay when the layout has no such file.
    ImgArchiveFile *target = targets[range.file == ChunkDir ? 1 : 0].get();
    at += int64_t(ChunkHeaderSize);
    if (!target || !SeekPackage(at))
      return false;
    for (uint64_t done = 0; done < range.length;) {
      // Copies through buffer_ in parts of at most BufferSize bytes.
      const size_t part = size_t(std::min<uint64_t>(range.length - done, buffer_.size()));
      if (!ScanPackage(buffer_.data(), uint32_t(part)) ||
          !target->WriteAt(range.offset + done, buffer_.data(), part))
        return false;
      done += part;
    }
    at += int64_t(range.length);
  }
  const uint64_t before[2] = {header.ImgLengthBefore, header.DirLengthBefore};
  bool cut = true;
  // SetLength is evaluated before cut, so both files are cut even when the first cut fails.
  for (size_t slot = 0; slot < 2; ++slot) {
    if (targets[slot])
      cut = targets[slot]->SetLength(before[slot]) && cut;
  }
  return cut;
}

std::unique_ptr<ImgArchive> TVxActionRestoreImg::OpenArchive(const ArchiveRestoreHeader &header,
                                                             const std::string &path) {
  FileSystem &files = ActionManager()->Files();
  ImgError failure;
  switch (header.Layout) {
  case RestoreLayout::VC:
    return ImgArchiveVC::OpenIMG(files, path, header.ArchivePath, failure);
  case RestoreLayout::SA:
    return ImgArchiveSA::OpenIMG(files, path, header.ArchivePath, failure);
  case RestoreLayout::IV:
    // Encrypted again since: it can only be edited plain.
    if (!ImgCipher::DecryptIMG(files, path, key_ ? key_ : ActionManager()->ImgArchiveKey))
      return nullptr;
    return ImgArchiveIV::OpenIMG(files, path, header.ArchivePath, failure);
  }
  // Reached only for a layout value outside the switch.
  return nullptr;
}

void TVxActionRestoreImg::PutEntryBack(const ArchiveRestoreHeader &header, ImgArchive &archive,
                                       const std::vector<Range> &ranges, int64_t chunksAt) {
  // Records with any other undo kind do nothing here.
  if (header.Undo != RestoreUndo::PutBack && header.Undo != RestoreUndo::Remove)
    return;
  const int64_t index = archive.FindFileToIMG(header.EntryName);
  if (header.Undo == RestoreUndo::Remove) {
    // An entry already gone, or a removal that fails, leaves the archive as it is, with no shrink.
    if (index < 0 || !archive.RemoveFile(index, header.EntryName))
      return;
  } else {
    // The former record is taken from the header at the size this archive's records have.
    const std::vector<uint8_t> record(header.FormerRecord,
                                      header.FormerRecord + archive.RecordSize());
    // The former data is the record's first chunk.
    const ImgArchive::Place former = archive.RecordPlace(record.data());
    // Data of size zero needs no chunk. Otherwise the first chunk must be for the data file and
    // hold exactly the place the former record points to, or the entry is not put back.
    const bool saved =
        former.size == 0 || (!ranges.empty() && ranges[0].file == ChunkImg &&
                             ranges[0].offset == former.offset && ranges[0].length == former.size);
    // Positions the package at the first chunk's data, which the source below reads.
    if (!saved || !SeekPackage(chunksAt + int64_t(ChunkHeaderSize)))
      return;
    // Saved data is streamed straight from the package into the archive.
    const ImgDataSource source = [this](uint8_t *buffer, size_t n) {
      return ScanPackage(buffer, uint32_t(n));
    };
    if (!archive.RestoreEntry(header.EntryName, record, source))
      return;
  }
  // Reloads after the change, so Shrink sees the tables as they are now.
  if (archive.Load())
    Shrink(header, archive);
}

} // namespace kindrel
