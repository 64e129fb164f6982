#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

// Who changed what in one game folder: the mods installed there, oldest
// first, each by its uninstaller in the "Fennwick" folder, and the undo
// records that removals of lower mods handed up to it. It lets mods come
// off in any order: a mod removed from under another one leaves the live
// content alone and hands what it found up to the mod above.
//
// Kept as "Fennwick\kindrel.ledger", a small text file that is replaced in
// one step on every save, so a crash leaves the former or the new one.
// Callers hold the folder's lock.
class ModLedger {
public:
  static constexpr const char *FileName = "kindrel.ledger";

  // An undo record handed up to a mod, kept in a file of its own beside
  // the uninstallers. at: the offset of the uninstaller's record it stands
  // in for; Extra for one that runs after all of the mod's own records.
  struct Handed {
    static constexpr int64_t Extra = -1;
    int64_t at = Extra;
    std::string file;
  };
  struct Mod {
    uint64_t id = 0;
    std::string file;     // its uninstaller's name in the "Fennwick" folder
    std::string home;     // a reinstall's: the name it takes from the mod it replaces
    std::string identity; // the same for every install of the same mod
    bool removing = false;
    std::vector<Handed> handed;
  };
  enum class State { Missing, Loaded, Damaged };

  ModLedger(FileSystem &files, std::string gamePath);

  // Reads the ledger; Damaged leaves it empty.
  State Load();
  // Writes it in one step; with no mod and nothing gone, deletes it. False
  // when it could not be written.
  bool Save();

  std::vector<Mod> &Mods() { return mods_; }
  // The mod whose uninstaller (or whose reinstall's pending name) is that
  // file name; null when none.
  Mod *Find(const std::string &file);
  Mod &Add(const std::string &file, const std::string &home, const std::string &identity);
  void Remove(uint64_t id);
  // Removes the mod and saves, then deletes what was handed up to it. For
  // a mod whose uninstaller is gone. False when the ledger could not be
  // written.
  bool Forget(uint64_t id);
  // The file in which a removal of the mod notes how far it came.
  static std::string ProgressName(uint64_t id);
  // A fresh name for a file of the ledger's own in the "Fennwick" folder.
  std::string NewFileName(const std::string &kind);

  // Uninstallers whose removal is complete while the file may still be
  // there: they must not run again.
  std::vector<std::string> Gone;
  bool IsGone(const std::string &file) const;

  // gamePath + "Fennwick\" + name.
  std::string PathOf(const std::string &name) const;

private:
  FileSystem &files_;
  std::string gamePath_;
  uint64_t next_ = 1;
  std::vector<Mod> mods_;
};

} // namespace kindrel
