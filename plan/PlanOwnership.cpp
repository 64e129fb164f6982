#include "PlanOwnership.h"

#include <set>

namespace kindrel {

namespace {

using Change = UninstallerChanges::Change;

std::string TitleOf(const InstalledMods::Mod &mod) {
  return mod.title.empty() ? mod.file : mod.title;
}

std::vector<std::string> Titles(const InstalledMods &installed, const std::vector<size_t> &mods) {
  std::vector<std::string> titles;
  for (size_t mod : mods)
    titles.push_back(TitleOf(installed.Mods()[mod]));
  return titles;
}

Change Resource(UndoResource::Kind kind, const std::string &key) {
  Change change;
  change.kind = kind;
  change.key = key;
  return change;
}

// The hunks of one text file among changes, with the mods beneath each.
// The file's own owners are those that replaced it whole and those whose
// lines the hunks lie on.
void FillLines(InstallPlan::TextChange &text, const InstalledMods &installed,
               const std::vector<const Change *> &hunks, size_t below) {
  const std::string key = UndoResource::PathKey(text.path);
  const std::vector<size_t> whole =
      installed.Beneath(Resource(UndoResource::Kind::File, key), below);
  std::set<size_t> all(whole.begin(), whole.end());
  for (const Change *hunk : hunks) {
    if (hunk->kind != UndoResource::Kind::Lines || hunk->key != key)
      continue;
    const std::vector<size_t> beneath = installed.Beneath(*hunk, below);
    if (beneath.empty())
      continue;
    all.insert(beneath.begin(), beneath.end());
    text.lines.push_back({hunk->name, Titles(installed, beneath)});
  }
  text.changedBy = Titles(installed, {all.begin(), all.end()});
}

} // namespace

void PlanOwnership::Fill(InstallPlan &plan, const InstalledMods &installed, FileSystem &after,
                         Dialogs &dialogs, const std::string &uninstallerPath) {
  std::vector<const Change *> hunks;
  size_t below = installed.Mods().size();
  UninstallerChanges written(after, dialogs);
  if (plan.installer) {
    // The lines an install goes on top of are those its uninstaller found.
    if (!uninstallerPath.empty() && written.Read(uninstallerPath))
      for (const Change &change : written.changes)
        hunks.push_back(&change);
  } else {
    // An uninstaller the ledger does not list runs on its own.
    const std::optional<size_t> self = installed.Find(uninstallerPath);
    if (!self)
      return;
    below = *self;
    for (const InstalledMods::Change &change : installed.Mods()[*self].changes) {
      const std::string up =
          change.coveredBy ? TitleOf(installed.Mods()[*change.coveredBy]) : std::string();
      plan.modChanges.push_back({UndoResource::KindName(change.kind), change.name, up});
      // What goes up is not put back: no text diff shows it.
      if (!change.coveredBy)
        hunks.push_back(&change);
    }
  }

  for (InstallPlan::FileChange &file : plan.files)
    file.changedBy = Titles(installed, installed.Beneath(Resource(UndoResource::Kind::File,
                                                                  UndoResource::PathKey(file.path)),
                                                         below));
  for (InstallPlan::ArchiveChange &archive : plan.archives)
    for (ArchiveComparison::Entry &entry : archive.entries)
      entry.changedBy =
          Titles(installed,
                 installed.Beneath(Resource(UndoResource::Kind::Entry,
                                            UndoResource::PathKey(archive.path) + "|" + entry.name),
                                   below));
  for (InstallPlan::TextChange &text : plan.texts)
    FillLines(text, installed, hunks, below);
}

} // namespace kindrel
