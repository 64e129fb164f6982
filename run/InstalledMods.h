#pragma once

#include "UninstallerChanges.h"

#include "engine/ModLedger.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

// The mods the ledger lists in one game folder, oldest first, with what each
// one's uninstaller puts back, and which of those changes a later mod has
// changed again: for every file, archive entry and line the game shows the
// change of the latest mod that made one. Reads only; the ledger is
// replaced in one step, so a reader without the folder's lock sees the
// former or the new one.
class InstalledMods {
public:
  struct Change : UninstallerChanges::Change {
    // The lowest later mod that changed it again (its index in Mods()): its
    // removal hands this change up to that mod.
    std::optional<size_t> coveredBy;
  };
  struct Mod {
    uint64_t id = 0;
    std::string file; // its uninstaller's name in the "Fennwick" folder
    std::string path;
    bool removing = false; // a removal that a crash cut short
    bool readable = false; // its uninstaller could be read
    std::string title;
    std::vector<Change> changes;
  };

  // gamePath ends in a separator.
  InstalledMods(FileSystem &files, Dialogs &dialogs, std::string gamePath);

  // Reads the ledger and every listed uninstaller; Damaged and Missing
  // leave no mods.
  ModLedger::State Read();
  const std::vector<Mod> &Mods() const { return mods_; }

  // The listed mod whose uninstaller is at path.
  std::optional<size_t> Find(const std::string &path) const;
  // The mods among the first `below` whose changes that change goes on
  // top of, oldest first: for a file or an archive entry, every one that
  // changed it; for lines, the one whose lines it found and those beneath
  // that one in turn.
  std::vector<size_t> Beneath(const UninstallerChanges::Change &change, size_t below) const;

private:
  void FindCovers();

  FileSystem &files_;
  Dialogs &dialogs_;
  std::string gamePath_;
  std::vector<Mod> mods_;
};

} // namespace kindrel
