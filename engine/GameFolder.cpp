#include "GameFolder.h"

#include <algorithm>
#include <cctype>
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
    return OwnFolder(gamePath) + "Uninstall " + fileName;
  // The vehicle's name comes from the package: it names a file, never a
  // folder.
  std::string model = modelName;
  std::replace_if(model.begin(), model.end(), IsSeparator, '_');
  return OwnFolder(gamePath) + "Uninstall(" + model + ")" + fileName;
}

} // namespace kindrel::GameFolder
