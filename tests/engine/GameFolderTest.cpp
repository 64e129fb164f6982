#include "engine/GameFolder.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(GameFolder, AnUninstallerBelongsToTheFolderAboveItsFennwickFolder) {
  const struct {
    const char *uninstaller, *game;
  } cases[] = {
      {"/home/p/GTA/Fennwick/Uninstall car.run", "/home/p/GTA/"},
      {"C:\\G\\Fennwick\\Uninstall car.run", "C:\\G\\"},
      {"/home/p/GTA/FENNWICK/Uninstall car.run", "/home/p/GTA/"},
      {"/Fennwick/Uninstall car.run", "/"},
      // Anywhere else it belongs to no game folder.
      {"/home/p/Downloads/Uninstall car.run", ""},
      {"/home/p/Fennwick2/Uninstall car.run", ""},
      {"/home/p/Fennwick/", ""},
      {"Fennwick/Uninstall car.run", ""},
      {"Uninstall car.run", ""},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GameFolder::OfUninstaller(c.uninstaller), c.game) << c.uninstaller;
}

TEST(GameFolder, OwnFolderIsKnownInAnyLetterCaseAndWithAnySeparator) {
  for (const char *own : {"C:\\G\\Fennwick", "/g/fennwick/", "Fennwick", "/g/FENNWICK\\"})
    EXPECT_TRUE(GameFolder::IsOwnFolder(own)) << own;
  for (const char *other : {"/g/Fennwick/x", "/g/Fennwicks", "/g/", ""})
    EXPECT_FALSE(GameFolder::IsOwnFolder(other)) << other;
  EXPECT_EQ(GameFolder::LockPath("/g/"), "/g/Fennwick\\kindrel.lock");
}

TEST(GameFolder, TheReplacedVehicleNamesTheUninstallerNeverAFolder) {
  const struct {
    const char *model, *path;
  } cases[] = {{"", "C:\\G\\Fennwick\\Uninstall car.run"},
               {"Infernus", "C:\\G\\Fennwick\\Uninstall(Infernus)car.run"},
               {"..\\..\\x", "C:\\G\\Fennwick\\Uninstall(.._.._x)car.run"},
               {"a/b", "C:\\G\\Fennwick\\Uninstall(a_b)car.run"}};
  for (const auto &c : cases)
    EXPECT_EQ(GameFolder::UninstallerPath("C:\\G\\", "car.run", c.model), c.path);
}

} // namespace
} // namespace kindrel
