#include "PosixGameFinder.h"

#include "FoldCase.h"
#include "PosixFileSystem.h"
#include "SteamLibraryFolders.h"
#include "XdgFolders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <utility>

namespace kindrel {

namespace {

using Clock = std::chrono::steady_clock;

// The entries of a folder, sorted so that the search does not depend on the
// order the file system lists them in.
std::vector<std::string> Children(const std::string &folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened, such as a missing Bottles or Steam folder, yields no entries
  // rather than an error.
  DIR *dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return names;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits only at '/', since every path built in this file uses that separator.
std::string BaseName(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives 0 when stat fails, so the max in Find falls back to the folder's own time.
int64_t ChangeTime(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_mtim.tv_sec) : 0;
}

// Falls back to the path as given when realpath fails.
std::string Resolved(const std::string &path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

// A Wine prefix's windows folder holds thousands of system files and never
// the game; its dosdevices folder links to the root folder.
bool PassedOver(const std::string &folder, const std::string &name) {
  const std::string folded = FoldCase(name);
  // dosdevices is skipped at any level, but windows only directly under a drive_c folder.
  return folded == "dosdevices" || (folded == "windows" && FoldCase(BaseName(folder)) == "drive_c");
}

} // namespace

PosixGameFinder::PosixGameFinder(Places places, Limits limits)
    : places_(std::move(places)), limits_(limits) {}

PosixGameFinder::Places PosixGameFinder::FromEnvironment() {
  const char *prefix = std::getenv("WINEPREFIX");
  // An unset WINEPREFIX becomes empty, and Roots then skips that prefix.
  return {HomeFolder(), DataHome(), prefix != nullptr ? prefix : ""};
}

std::vector<PosixGameFinder::Root> PosixGameFinder::Roots() const {
  const std::string &home = places_.Home;
  std::vector<Root> roots;
  auto prefix = [&](const std::string &folder) {
    roots.push_back({folder + "/drive_c", limits_.WineDepth});
  };
  auto prefixesIn = [&](const std::string &folder) {
    for (const std::string &name : Children(folder))
      prefix(folder + "/" + name);
  };
  if (!places_.WinePrefix.empty())
    prefix(places_.WinePrefix);
  // When $WINEPREFIX is ~/.wine, its drive_c comes up twice; the visited set in Find lists it only
  // once.
  prefix(home + "/.wine");
  prefixesIn(places_.DataHome + "/bottles/bottles");
  prefixesIn(home + "/.var/app/com.usebottles.bottles/data/bottles/bottles");
  prefixesIn(home + "/.PlayOnLinux/wineprefix");
  for (const std::string &steam :
       {home + "/.steam/steam", places_.DataHome + "/Steam", home + "/.local/share/Steam",
        home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
    // The Steam folder is a library itself, and its libraryfolders.vdf adds the others. Several
    // Steam folders may list the same library, which Find again lists only once.
    std::vector<std::string> libraries{steam};
    for (const std::string &library :
         SteamLibraryFolders::Parse(ReadWhole(steam + "/steamapps/libraryfolders.vdf")))
      libraries.push_back(library);
    for (const std::string &library : libraries)
      roots.push_back({library + "/steamapps/common", limits_.SteamDepth});
  }
  roots.push_back({home + "/Games", limits_.GamesDepth});
  return roots;
}

GameFinder::Result PosixGameFinder::Find(const std::string &wanted,
                                         const std::vector<std::string> &standIns) {
  // The deadline is checked before each folder, so a single listing can still run past it.
  const Clock::time_point deadline = Clock::now() + limits_.Time;
  const std::string program = FoldCase(wanted);
  std::vector<std::string> others;
  for (const std::string &other : standIns)
    others.push_back(FoldCase(other));
  PosixFileSystem files;
  Result result;
  // Every folder is listed once, however many links and places lead to it.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const Root &root : Roots()) {
    // Breadth-first order lists shallow folders first, so a deadline cuts off the deepest ones.
    std::deque<std::pair<std::string, int>> queue{{root.path, 0}};
    while (!queue.empty()) {
      if (Clock::now() > deadline) {
        result.Complete = false;
        break;
      }
      const auto [folder, level] = queue.front();
      queue.pop_front();
      struct stat st {};
      // stat follows links; a missing root, a non-folder or an already visited folder is skipped.
      if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
          !seen.insert({st.st_dev, st.st_ino}).second)
        continue;
      std::string required, other;
      std::vector<std::string> subfolders;
      for (const std::string &name : Children(folder)) {
        const std::string folded = FoldCase(name);
        if (folded == program && required.empty())
          required = name;
        else if (std::find(others.begin(), others.end(), folded) != others.end() && other.empty())
          other = name;
        else if (level < root.depth && !PassedOver(folder, name))
          subfolders.push_back(name);
      }
      FoundGame found;
      // The check uses the wanted spelling, which PosixFileSystem resolves without regard to case,
      // and confirms a regular file.
      found.Installable = !required.empty() && files.FileExists(folder + "/" + wanted);
      found.Program = found.Installable ? required : other;
      if (found.Installable || (!other.empty() && files.FileExists(folder + "/" + other))) {
        found.Folder = Resolved(folder) + "/";
        // The later of the folder's and the program's modification times: a folder at 100 holding
        // a program at 250 gives 250.
        found.Changed = std::max(int64_t(st.st_mtim.tv_sec),
                                 ChangeTime(folder + "/" + found.Program));
        result.Games.push_back(found);
        // A game's own folders hold no other copy of it.
        continue;
      }
      for (const std::string &name : subfolders)
        queue.push_back({folder + "/" + name, level + 1});
    }
    // An incomplete search leaves the remaining roots unsearched.
    if (!result.Complete)
      break;
  }
  // Installable finds come first, then the most recently changed, then by folder name; the sort is
  // stable.
  std::stable_sort(result.Games.begin(), result.Games.end(),
                   [](const FoundGame &a, const FoundGame &b) {
                     if (a.Installable != b.Installable)
                       return a.Installable;
                     if (a.Changed != b.Changed)
                       return a.Changed > b.Changed;
                     return a.Folder < b.Folder;
                   });
  return result;
}

} // namespace kindrel
