#include "ArchiveComparison.h"

#include "actions/archives/ImgArchiveIV.h"
#include "actions/archives/ImgArchiveSA.h"
#include "actions/archives/ImgArchiveVC.h"
#include "engine/LittleEndian.h"

#include "platform/DryRunFileSystem.h"

#include <map>
#include <memory>

namespace kindrel {

namespace {

std::unique_ptr<ImgArchive> Open(FileSystem &files, const std::string &path, std::string &note) {
  uint8_t magic[4] = {};
  auto file = files.OpenRead(path, ShareMode::ReadWrite);
  if (!file || file->Read(magic, 4) != 4) {
    note = "cannot be read";
    return nullptr;
  }
  file.reset();
  ImgError failure;
  std::unique_ptr<ImgArchive> archive;
  if (std::string(reinterpret_cast<char *>(magic), 4) == "VER2")
    archive = ImgArchiveSA::OpenIMG(files, path, path, failure);
  else if (LittleEndian::ReadU32(magic) == ImgLayout::MagicV3)
    archive = ImgArchiveIV::OpenIMG(files, path, path, failure);
  else if (files.FileExists(ImgArchiveVC::DirPath(path)))
    archive = ImgArchiveVC::OpenIMG(files, path, path, failure);
  else {
    note = "not an archive whose entries can be listed (encrypted, or of no known version)";
    return nullptr;
  }
  if (!archive || !archive->Load()) {
    note = "cannot be read as an archive";
    return nullptr;
  }
  return archive;
}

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
                                std::string &note) {
  auto old = Open(before, path, note);
  auto now = old ? Open(after, path, note) : nullptr;
  if (!now)
    return false;
  // The first entry of each name is the one the game and the actions find.
  std::map<std::string, int64_t> oldNames;
  for (int64_t i = old->Count(); i-- > 0;)
    oldNames[old->NameOf(i)] = i;
  std::map<std::string, int64_t> newNames;
  for (int64_t i = now->Count(); i-- > 0;)
    newNames[now->NameOf(i)] = i;

  for (const auto &[name, index] : newNames) {
    const ImgArchive::Place placeAfter = now->DataOf(index);
    const auto found = oldNames.find(name);
    if (found == oldNames.end()) {
      entries.push_back({name, Kind::Added, 0, placeAfter.size});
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
  for (const auto &[name, index] : oldNames)
    if (!newNames.count(name))
      entries.push_back({name, Kind::Removed, old->DataOf(index).size, 0});
  return true;
}

} // namespace kindrel
