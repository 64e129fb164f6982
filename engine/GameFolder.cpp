#include "GameFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace kindrel::GameFolder {

namespace {

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// File systems take names of at most 255 bytes, and the journal and the
// ledger add to an uninstaller's name (".rollback", " (2)"): a longer name
// keeps its start and its extension, with a digest of the whole between, so
// that different long names stay different and the same one stays the same.
std::string WithinNameLimit(const std::string &name) {
  constexpr size_t Limit = 200;
  if (name.size() <= Limit)
    return name;
  const size_t dot = name.rfind('.');
  const std::string extension =
      dot != std::string::npos && name.size() - dot <= 8 ? name.substr(dot) : std::string();
  uint32_t digest = 2166136261u; // FNV-1a
  for (unsigned char c : name)
    digest = (digest ^ c) * 16777619u;
  char tag[10];
  std::snprintf(tag, sizeof tag, "~%08x", digest);
  size_t keep = Limit - extension.size() - 9;
  // Never in the middle of a UTF-8 character.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  return name.substr(0, keep) + tag + extension;
}

} // namespace

std::string OwnFolder(const std::string &gamePath) {
  return gamePath + OwnFolderName + "\\";
}

std::string LockPath(const std::string &gamePath) {
  return OwnFolder(gamePath) + LockFileName;
}

bool IsOwnFolder(const std::string &folderPath) {
  std::string_view folder = folderPath;
  while (!folder.empty() && IsSeparator(folder.back()))
    folder.remove_suffix(1);
  const size_t parent = folder.find_last_of("\\/");
  return SameNameAnyCase(parent == std::string_view::npos ? folder : folder.substr(parent + 1),
                         OwnFolderName);
}

std::string OfUninstaller(const std::string &uninstallerPath) {
  const size_t file = uninstallerPath.find_last_of("\\/");
  if (file == std::string::npos || file == 0 || file + 1 == uninstallerPath.size())
    return {};
  const size_t folder = uninstallerPath.find_last_of("\\/", file - 1);
  if (folder == std::string::npos || !IsOwnFolder(uninstallerPath.substr(0, file)))
    return {};
  return uninstallerPath.substr(0, folder + 1);
}

std::string UninstallerPath(const std::string &gamePath, const std::string &fileName,
                            const std::string &modelName) {
  if (modelName.empty())
    return OwnFolder(gamePath) + WithinNameLimit("Uninstall " + fileName);
  // The vehicle's name comes from the package: it names a file, never a
  // folder.
  std::string model = modelName;
  std::replace_if(model.begin(), model.end(), IsSeparator, '_');
  return OwnFolder(gamePath) + WithinNameLimit("Uninstall(" + model + ")" + fileName);
}

bool NamesABackslash(const std::string &folderPath) {
  const size_t named = folderPath.find_last_not_of("\\/");
  return folderPath.starts_with('/') && named != std::string::npos && folderPath.find('\\') < named;
}

} // namespace kindrel::GameFolder
