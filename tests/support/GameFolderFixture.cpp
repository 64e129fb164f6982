/*
 * Writes a game folder under the test directory, writes installer packages, and snapshots the game
 * folder so a test can compare it before and after an install. Snapshot leaves out the Fennwick
 * folder, so the uninstaller's own files count as no difference. ExpectSame reports each folder
 * list mismatch and each missing, changed or extra file, then returns whether the trees match.
 */
#include "GameFolderFixture.h"

#include <algorithm>
#include <filesystem>

namespace kindrel {

void GameFolderFixture::WriteGame(const std::map<std::string, std::string> &game) {
  // Clears the previous case's game so none of its files remain.
  std::filesystem::remove_all(dir.PathOf("game"));
  for (const auto &[path, bytes] : game) {
    std::string relative = path;
    // Game paths use backslashes; the test directory takes slashes.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    dir.WriteFile("game/" + relative, bytes);
  }
}

std::string GameFolderFixture::WriteInstaller(const PackageWriter &writer,
                                              const std::string &name) {
  PackageBody image;
  image.Bytes("#!/bin/false\nprogram image stand-in\n");
  const std::string path = dir.PathOf(name);
  // An empty string from Write means success; otherwise the test fails with its message, though
  // the path is still returned.
  EXPECT_EQ(writer.Write(path, image), "");
  return path;
}

GameFolderFixture::Tree GameFolderFixture::Snapshot() const {
  Tree tree{dir.Snapshot("game"), dir.Folders("game")};
  std::erase_if(tree.files, [](const auto &file) { return file.first.starts_with("Fennwick/"); });
  std::erase_if(tree.folders, [](const auto &folder) { return folder.starts_with("Fennwick"); });
  return tree;
}

bool GameFolderFixture::ExpectSame(const Tree &before, const std::string &context) const {
  const Tree after = Snapshot();
  EXPECT_EQ(after.folders, before.folders) << context;
  for (const auto &[path, bytes] : before.files) {
    const auto now = after.files.find(path);
    if (now == after.files.end())
      ADD_FAILURE() << path << " is gone\n" << context;
    else if (now->second != bytes)
      ADD_FAILURE() << path << " differs\n" << context;
  }
  for (const auto &[path, bytes] : after.files)
    if (!before.files.contains(path))
      ADD_FAILURE() << path << " was left behind\n" << context;
  // Compares files and folders together; the failures above name the files that differ.
  return after == before;
}

} // namespace kindrel
