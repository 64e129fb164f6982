/*
 * Compares one archive as it is on the disk with the dry run's view of it. Open is called for each
 * side: it probes the version, decrypts a GTA IV archive into an in-memory scratch file system
 * when a key is given, and loads the archive. Each side's names are mapped to their lowest index.
 * New names are walked in name order and marked added or replaced, then old names missing from the
 * new side are marked removed. The scratch file systems live in Compare, so the archives reading
 * through them stay valid until it returns.
 */
#include "ArchiveComparison.h"

#include "actions/archives/ImgArchiveIV.h"
#include "actions/archives/ImgArchiveSA.h"
#include "actions/archives/ImgArchiveVC.h"
#include "actions/archives/ImgVersionProbe.h"
#include "engine/LittleEndian.h"

#include "platform/DryRunFileSystem.h"

#include <map>
#include <memory>

namespace kindrel {

namespace {

// An archive opened in the version its file shows. An encrypted GTA IV
// archive is decrypted into scratch, a file system that keeps its writes in
// memory, which must outlive the archive.
std::unique_ptr<ImgArchive> Open(FileSystem &files, const std::string &path,
                                 const std::optional<ImgCipher::Key> &key,
                                 std::unique_ptr<DryRunFileSystem> &scratch, std::string &note) {
  using Version = ImgVersionProbe::Version;
  ImgError failure;
  std::unique_ptr<ImgArchive> archive;
  // The probed version picks the archive class; only the IV case needs the key and a scratch file
  // system.
  switch (ImgVersionProbe::Probe(files, path)) {
  case Version::SA:
    archive = ImgArchiveSA::OpenIMG(files, path, path, failure);
    break;
  case Version::VC:
    archive = ImgArchiveVC::OpenIMG(files, path, path, failure);
    break;
  case Version::IV:
    // Scratch sits over files, so the decrypted archive is written to memory and the archive
    // opened below reads it from there.
    scratch = std::make_unique<DryRunFileSystem>(files);
    if (!ImgCipher::DecryptIMG(*scratch, path, key)) {
      note = key ? "not an archive whose entries can be listed (it does not decrypt with the "
                   "ImgArchiveKey setting)"
                 : "not an archive whose entries can be listed (encrypted, and there is no "
                   "ImgArchiveKey setting)";
      return nullptr;
    }
    archive = ImgArchiveIV::OpenIMG(*scratch, path, path, failure);
    break;
  case Version::Unreadable:
    note = "cannot be read";
    return nullptr;
  case Version::None:
    note = "not an archive whose entries can be listed (of no known version)";
    return nullptr;
  }
  // A failed open (null) and a failed Load give the same note.
  if (!archive || !archive->Load()) {
    note = "cannot be read as an archive";
    return nullptr;
  }
  return archive;
}

// Lowers only ASCII A–Z; other bytes, such as letters of a legacy code page, are left unchanged.
std::string Folded(std::string name) {
  for (char &c : name)
    c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

// Gathers an entry's bytes by appending each chunk that ReadData hands to the callback.
std::string Data(ImgArchive &archive, const ImgArchive::Place &place) {
  std::string bytes;
  archive.ReadData(place, [&](const uint8_t *data, size_t n) {
    bytes.append(reinterpret_cast<const char *>(data), n);
    return true;
  });
  return bytes;
}

} // namespace

bool ArchiveComparison::Compare(FileSystem &before, DryRunFileSystem &after,
                                const std::string &path, std::vector<Entry> &entries,
                                std::string &note, const std::optional<ImgCipher::Key> &key) {
  std::unique_ptr<DryRunFileSystem> oldScratch;
  std::unique_ptr<DryRunFileSystem> nowScratch;
  auto old = Open(before, path, key, oldScratch, note);
  // The after side is opened only if the before side opened, so note always names the first side
  // that failed.
  auto now = old ? Open(after, path, key, nowScratch, note) : nullptr;
  if (!now)
    return false;
  // The first entry of each name is the one the game and the actions find.
  std::map<std::string, int64_t> oldNames;
  // Counting down means a lower index overwrites a higher one. For example, "x.dff" at 2 and 5
  // maps to 2.
  for (int64_t i = old->Count(); i-- > 0;)
    oldNames[old->NameOf(i)] = i;
  std::map<std::string, int64_t> newNames;
  for (int64_t i = now->Count(); i-- > 0;)
    newNames[now->NameOf(i)] = i;

  // Map order makes the entries come out sorted by name, byte-wise and case-sensitive.
  for (const auto &[name, index] : newNames) {
    const ImgArchive::Place placeAfter = now->DataOf(index);
    const auto found = oldNames.find(name);
    if (found == oldNames.end()) {
      entries.push_back({name, Kind::Added, 0, placeAfter.size});
      const std::string folded = Folded(name);
      // The twin is the first old name in map order whose folded form matches.
      for (const auto &[oldName, oldIndex] : oldNames)
        if (Folded(oldName) == folded) {
          entries.back().caseTwin = oldName;
          break;
        }
      continue;
    }
    const ImgArchive::Place placeBefore = old->DataOf(found->second);
    const bool samePlace =
        placeBefore.offset == placeAfter.offset && placeBefore.size == placeAfter.size;
    // Data moved to make room is the same entry; only its bytes tell.
    if ((samePlace && after.Untouched(path, placeAfter.offset, placeAfter.size)) ||
        (placeBefore.size == placeAfter.size && Data(*old, placeBefore) == Data(*now, placeAfter)))
      continue;
    entries.push_back({name, Kind::Replaced, placeBefore.size, placeAfter.size});
  }
  // Removed entries follow all added and replaced ones.
  for (const auto &[name, index] : oldNames)
    if (!newNames.count(name))
      entries.push_back({name, Kind::Removed, old->DataOf(index).size, 0});
  // True even when no entry changed and entries stays empty.
  return true;
}

} // namespace kindrel
