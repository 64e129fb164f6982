/*
 * Reads a game folder's ledger into a list of mods, oldest first, each with the changes its
 * uninstaller would put back. It then marks which of those changes a later mod changed again. Read
 * resolves each listed uninstaller's path and its handed files, and reads the uninstaller through
 * UninstallerChanges. Read calls FindCovers only once every mod is in, since covers look forward.
 * Find and Beneath query the list Read left and see no mods before it has run.
 */
#include "InstalledMods.h"

#include <algorithm>
#include <set>

namespace kindrel {

namespace {

// Whether `later` changed again what `earlier` left. Lines are matched by
// content, as a removal matches them: the later hunk found the lines the
// earlier one left. Deleted lines leave nothing to find.
bool Covers(const UninstallerChanges::Change &later, const UninstallerChanges::Change &earlier) {
  // Covers requires the same kind and the same key.
  if (later.kind != earlier.kind || later.key != earlier.key)
    return false;
  // A change to a file or an archive entry is covered by any later change to the same key.
  if (earlier.kind != UndoResource::Kind::Lines)
    return true;
  // For example, if the earlier hunk turned "a" into "b" and the later one turned "b" into "c",
  // the later covers it. An empty after means the lines were deleted, so nothing covers that.
  return later.encoding == earlier.encoding && !earlier.after.empty() &&
         later.before == earlier.after;
}

} // namespace

InstalledMods::InstalledMods(FileSystem &files, Dialogs &dialogs, std::string gamePath)
    : files_(files), dialogs_(dialogs), gamePath_(std::move(gamePath)) {}

ModLedger::State InstalledMods::Read() {
  mods_.clear();
  ModLedger ledger(files_, gamePath_);
  const ModLedger::State state = ledger.Load();
  for (const ModLedger::Mod &listed : ledger.Mods()) {
    Mod &mod = mods_.emplace_back();
    mod.id = listed.id;
    mod.file = listed.file;
    mod.path = ledger.PathOf(listed.file);
    mod.removing = listed.removing;
    std::map<int64_t, std::string> handed;
    for (const ModLedger::Handed &h : listed.handed)
      if (h.at != ModLedger::Handed::Extra)
        handed[h.at] = ledger.PathOf(h.file);
    UninstallerChanges uninstaller(files_, dialogs_);
    // The mod stays listed even when its uninstaller cannot be read, keeping whatever title and
    // changes came back.
    mod.readable = uninstaller.Read(mod.path, handed);
    mod.title = uninstaller.title;
    for (UninstallerChanges::Change &change : uninstaller.changes)
      mod.changes.push_back({std::move(change), std::nullopt});
  }
  FindCovers();
  return state;
}

void InstalledMods::FindCovers() {
  for (size_t m = 0; m < mods_.size(); ++m)
    for (Change &change : mods_[m].changes)
      for (size_t later = m + 1; later < mods_.size() && !change.coveredBy; ++later)
        if (std::any_of(mods_[later].changes.begin(), mods_[later].changes.end(),
                        [&](const Change &c) { return Covers(c, change); }))
          change.coveredBy = later;
}

std::optional<size_t> InstalledMods::Find(const std::string &path) const {
  // Paths compare through PathKey, and the first match in ledger order wins.
  const std::string key = UndoResource::PathKey(path);
  for (size_t m = 0; m < mods_.size(); ++m)
    if (UndoResource::PathKey(mods_[m].path) == key)
      return m;
  return std::nullopt;
}

std::vector<size_t> InstalledMods::Beneath(const UninstallerChanges::Change &change,
                                           size_t below) const {
  // A below larger than the list means all mods.
  below = std::min(below, mods_.size());
  std::set<size_t> found;
  // With file and entry changes there is no chain: every mod below with a change this one covers
  // is returned.
  if (change.kind != UndoResource::Kind::Lines) {
    for (size_t m = 0; m < below; ++m)
      if (std::any_of(mods_[m].changes.begin(), mods_[m].changes.end(),
                      [&](const Change &c) { return Covers(change, c); }))
        found.insert(m);
    return {found.begin(), found.end()};
  }
  // The lines it found are the ones the game shows: those of the latest mod
  // below whose lines no other mod below has changed since.
  const UninstallerChanges::Change *top = &change;
  size_t topMod = below;
  // The walk repeats from each match until no match is left. Each pass scans down from topMod for
  // a change that top covers and that no mod between changed again. For example, if mod 2's hunk
  // found mod 1's lines and mod 1's found mod 0's, the set holds {0, 1}, already sorted oldest
  // first.
  for (bool more = true; more;) {
    more = false;
    for (size_t m = topMod; m-- > 0 && !more;)
      for (const Change &c : mods_[m].changes)
        if (Covers(*top, c) && (!c.coveredBy || *c.coveredBy >= topMod)) {
          found.insert(m);
          top = &c;
          topMod = m;
          more = true;
          break;
        }
  }
  return {found.begin(), found.end()};
}

} // namespace kindrel
