/*
 * Checks the path rules of GameFolder against tables of inputs, and each failure prints the input
 * that broke it. OfUninstaller maps an uninstaller's path back to its game folder. IsOwnFolder and
 * LockPath name the own folder and the lock inside it. UninstallerPath builds the uninstaller's
 * file name from the installer's name and the replaced vehicle. The last test feeds
 * UninstallerPath overlong names and checks the size bound, the suffix, that the same input gives
 * the same name, that different inputs never share one, and that two-byte letters stay whole.
 */
#include "engine/GameFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace kindrel {
namespace {

TEST(GameFolder, AnUninstallerBelongsToTheFolderAboveItsFennwickFolder) {
  // The game folder is the text up to and including the separator before the own folder, which
  // must be the uninstaller's direct parent, in any letter case. So an own folder at the root
  // gives "/". With no folder above it, no file name, or a parent of another name, the answer is
  // empty.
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
  // The lock sits inside the own folder, joined with a backslash even when the game path uses
  // slashes.
  EXPECT_EQ(GameFolder::LockPath("/g/"), "/g/Fennwick\\kindrel.lock");
}

// The vehicle name goes in parentheses before the installer's name, with every separator of either
// kind turned into '_'. So ..\..\x becomes .._.._x and the result stays one file inside the own
// folder. An empty name leaves "Uninstall ", a space, and the installer's name.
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

TEST(GameFolder, ALongVehicleOrInstallerNameGivesAnUninstallerNameTheDiskTakes) {
  const std::string own = "/g/Fennwick\\";
  const auto name = [&](const std::string &file, const std::string &model) {
    const std::string path = GameFolder::UninstallerPath("/g/", file, model);
    EXPECT_TRUE(path.starts_with(own)) << path;
    return path.substr(own.size());
  };
  // Two-byte letters, so that a cut could fall inside one.
  const std::string cyrillic = "\xd0\x96";
  // This gives 120 two-byte letters, 240 bytes, more than the 200-byte bound on its own.
  std::string longModel;
  while (longModel.size() < 240)
    longModel += cyrillic;
  const struct {
    const char *what;
    std::string file, model;
  } cases[] = {
      {"a long vehicle name", "car.run", longModel},
      {"a long vehicle name, another installer", "bus.run", longModel},
      {"a long installer name", std::string(250, 'm') + ".run", ""},
      {"a long name of both", std::string(250, 'm') + ".run", longModel},
  };
  // Collects every name made, so two cases that map to one name fail on the insert.
  std::set<std::string> seen;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string made = name(c.file, c.model);
    EXPECT_LE(made.size(), 200u);
    EXPECT_TRUE(made.ends_with(".run")) << made;
    EXPECT_EQ(made, name(c.file, c.model)) << "the same mod always gets the same name";
    EXPECT_TRUE(seen.insert(made).second) << "two mods share " << made;
    // Whole UTF-8 characters only: the cut never leaves a lead byte without
    // its continuation.
    const size_t tag = made.rfind('~');
    ASSERT_NE(tag, std::string::npos);
    // The byte before the '~' tag ends the kept part of the name; finding the lead byte of the
    // letter used here in that place means its continuation was cut off.
    const unsigned char before = static_cast<unsigned char>(made[tag - 1]);
    EXPECT_FALSE(before == 0xd0) << "a character cut in two";
  }
  // A name short enough keeps the plain form, with no tag.
  EXPECT_EQ(name("car.run", "Infernus"), "Uninstall(Infernus)car.run") << "short names stay";
}

} // namespace
} // namespace kindrel
