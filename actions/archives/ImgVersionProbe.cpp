#include "ImgVersionProbe.h"

#include "ImgArchiveVC.h"
#include "ImgLayout.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

bool HasImgExtension(const std::string &path) {
  if (path.size() < 4)
    return false;
  std::string extension = path.substr(path.size() - 4);
  for (char &c : extension)
    c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".img";
}

} // namespace

ImgVersionProbe::Version ImgVersionProbe::Probe(FileSystem &files, const std::string &path) {
  auto file = files.OpenRead(path, ShareMode::ReadWrite);
  if (!file)
    return Version::Unreadable;
  uint8_t head[ImgLayout::ImgHeaderV3Size] = {};
  const int64_t length = file->Size();
  if (length < 0)
    return Version::Unreadable;
  const size_t wanted = size_t(std::min<int64_t>(length, int64_t(sizeof head)));
  if (file->ReadAt(0, head, wanted) != wanted)
    return Version::Unreadable;
  file.reset();
  if (wanted >= 4 && std::memcmp(head, "VER2", 4) == 0)
    return Version::SA;
  // An IV header cut short is no IV archive: its tables cannot be read.
  if (wanted == ImgLayout::ImgHeaderV3Size && LittleEndian::ReadU32(head) == ImgLayout::MagicV3)
    return Version::IV;
  // The Vice City data file has no header at all: only its directory file
  // tells it apart.
  if (HasImgExtension(path) && files.FileExists(ImgArchiveVC::DirPath(path)))
    return Version::VC;
  if (wanted == ImgLayout::ImgHeaderV3Size &&
      LittleEndian::ReadU16(head + ImgLayout::EncryptedHeaderSize) == ImgLayout::ImgEntryV3Size)
    return Version::IV;
  return Version::None;
}

std::string ImgVersionProbe::NoVersionDetail(const std::string &archivePath) {
  return archivePath + ": not an archive of any known version (no \"VER2\" tag, no GTA IV "
                       "header, no .dir beside it)";
}

} // namespace kindrel
