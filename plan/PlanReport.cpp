/*
 * Renders a plan as a text report or as JSON. The text report writes sections in a fixed order and
 * leaves out each empty list section, but always writes the uninstaller and outcome lines. The
 * JSON always holds every key, with empty arrays or null where there is nothing. Small helpers
 * turn kinds into words, format size columns, and list the mods that made earlier changes.
 */
#include "PlanReport.h"

#include <nlohmann/json.hpp>

namespace kindrel {

namespace {

// Returns an empty string for a value outside the enum.
const char *KindName(InstallPlan::Kind kind) {
  switch (kind) {
  case InstallPlan::Kind::Added:
    return "added";
  case InstallPlan::Kind::Replaced:
    return "replaced";
  case InstallPlan::Kind::Deleted:
    return "deleted";
  }
  return "";
}

const char *EntryKindName(ArchiveComparison::Kind kind) {
  switch (kind) {
  case ArchiveComparison::Kind::Added:
    return "added";
  case ArchiveComparison::Kind::Replaced:
    return "replaced";
  case ArchiveComparison::Kind::Removed:
    return "removed";
  }
  return "";
}

// Branches on the word, not the enum, so "deleted" and "removed" both fall through to the before
// size. For example, ("replaced", 10, 12) gives "10 -> 12 bytes".
std::string Sizes(const char *kind, uint64_t before, uint64_t after) {
  const std::string k = kind;
  if (k == "added")
    return std::to_string(after) + " bytes";
  if (k == "replaced")
    return std::to_string(before) + " -> " + std::to_string(after) + " bytes";
  return std::to_string(before) + " bytes";
}

std::string Row(const char *kind, const std::string &name, uint64_t before, uint64_t after) {
  std::string row = "  ";
  row += kind;
  // Pads the kind column to 12 characters: "  added" is 7, so 5 spaces follow it.
  row.resize(12, ' ');
  return row + name + "  (" + Sizes(kind, before, after) + ")\n";
}

// Only the first title has no comma. For example, {A, B} gives "A", "B" with each name in quotes;
// quotes inside a title are not escaped.
std::string Quoted(const std::vector<std::string> &titles) {
  std::string out;
  for (const auto &title : titles)
    out += (out.empty() ? "\"" : ", \"") + title + "\"";
  return out;
}

// A line per change that installed mods made before: an install goes on
// top of their changes, an uninstaller gives the last of them back.
std::string Owners(const InstallPlan &plan) {
  // The installer wording says the run goes on top, and the uninstaller wording says the earlier
  // change returns.
  const std::string then =
      plan.installer ? "; this mod goes on top of it\n" : " before this mod; that comes back\n";
  std::string out;
  // Names with no earlier mods add no line.
  const auto add = [&](const std::string &name, const std::vector<std::string> &titles) {
    if (!titles.empty())
      out += "  " + name + ": changed by " + Quoted(titles) + then;
  };
  for (const auto &file : plan.files)
    add(file.path, file.changedBy);
  for (const auto &archive : plan.archives)
    for (const auto &entry : archive.entries)
      add(archive.path + ": " + entry.name, entry.changedBy);
  for (const auto &text : plan.texts)
    for (const auto &lines : text.lines)
      add(lines.name, lines.changedBy);
  // The heading appears only if at least one line was added.
  return out.empty() ? out : "\nChanged before by installed mods:\n" + out;
}

std::string ModChanges(const InstallPlan &plan) {
  if (plan.modChanges.empty())
    return {};
  std::string out = "\nThis mod's changes:\n";
  for (const auto &change : plan.modChanges) {
    // An empty handedUpTo means the change is put back.
    if (change.handedUpTo.empty())
      out += "  puts back   " + change.name + "\n";
    else
      out += "  hands up    " + change.name + " to \"" + change.handedUpTo +
             "\", which changed it since\n";
  }
  return out;
}

} // namespace

std::string PlanReport::Text(const InstallPlan &plan) {
  // The header always says nothing has been changed, since a plan comes from a dry run.
  std::string out = std::string(plan.installer ? "Installer" : "Uninstaller") + " plan for " +
                    plan.gameDir + " (nothing has been changed)\n";
  if (!plan.files.empty()) {
    out += "\nFiles:\n";
    for (const auto &file : plan.files)
      out += Row(KindName(file.kind), file.path, file.sizeBefore, file.sizeAfter);
  }
  if (!plan.foldersMade.empty()) {
    out += "\nFolders made:\n";
    for (const auto &folder : plan.foldersMade)
      out += "  " + folder + "\n";
  }
  for (const auto &archive : plan.archives) {
    out += "\nArchive " + archive.path + ":\n";
    // The note comes before the entries; a failed comparison has a note and no entries.
    if (!archive.note.empty())
      out += "  entries not listed: " + archive.note + "\n";
    for (const auto &entry : archive.entries)
      out += Row(EntryKindName(entry.kind), entry.name, entry.sizeBefore, entry.sizeAfter);
  }
  for (const auto &text : plan.texts) {
    out += "\nLines of " + text.path + ":\n";
    // An empty diff means the lines matched while the bytes did not.
    out += text.diff.empty() ? "  (only bytes that are not lines changed)\n" : text.diff;
  }
  out += Owners(plan);
  out += ModChanges(plan);
  out += "\nUninstaller: ";
  // Prints none, a deletion, or the size after the run; the before size is never shown.
  if (!plan.uninstaller)
    out += "none\n";
  else if (plan.uninstaller->kind == InstallPlan::Kind::Deleted)
    out += plan.uninstaller->path + " is deleted\n";
  else
    out +=
        plan.uninstaller->path + " (" + std::to_string(plan.uninstaller->sizeAfter) + " bytes)\n";
  if (!plan.problems.empty()) {
    out += "\nProblems:\n";
    for (const auto &box : plan.problems)
      out += "  " + (box.step.empty() ? "" : box.step + ": ") + box.caption +
             (box.caption.empty() ? "" : ": ") + box.text + "\n";
  }
  if (!plan.warnings.empty()) {
    out += "\nWarnings:\n";
    for (const auto &warning : plan.warnings)
      out += "  " + warning + "\n";
  }
  // The outcome line is written even when every section above is empty.
  out += "\nOutcome: " + plan.outcome + " (exit code " + std::to_string(plan.exitCode) + ")\n";
  return out;
}

std::string PlanReport::Json(const InstallPlan &plan) {
  using nlohmann::json;
  json files = json::array();
  for (const auto &file : plan.files)
    files.push_back({{"path", file.path},
                     {"change", KindName(file.kind)},
                     {"size_before", file.sizeBefore},
                     {"size_after", file.sizeAfter},
                     {"changed_by", file.changedBy}});
  json archives = json::array();
  for (const auto &archive : plan.archives) {
    json entries = json::array();
    for (const auto &entry : archive.entries)
      entries.push_back({{"name", entry.name},
                         {"change", EntryKindName(entry.kind)},
                         {"size_before", entry.sizeBefore},
                         {"size_after", entry.sizeAfter},
                         {"changed_by", entry.changedBy}});
    // The "note" key appears only for an archive whose entries could not be listed.
    json row = {{"path", archive.path}, {"entries", entries}};
    if (!archive.note.empty())
      row["note"] = archive.note;
    archives.push_back(row);
  }
  json texts = json::array();
  for (const auto &text : plan.texts) {
    json lines = json::array();
    for (const auto &hunk : text.lines)
      lines.push_back({{"name", hunk.name}, {"changed_by", hunk.changedBy}});
    texts.push_back({{"path", text.path},
                     {"diff", text.diff},
                     {"changed_by", text.changedBy},
                     {"lines", lines}});
  }
  json modChanges = json::array();
  for (const auto &change : plan.modChanges)
    modChanges.push_back(
        {{"kind", change.kind},
         {"name", change.name},
         {"handed_up_to", change.handedUpTo.empty() ? json(nullptr) : json(change.handedUpTo)}});
  json problems = json::array();
  for (const auto &box : plan.problems)
    problems.push_back({{"caption", box.caption}, {"text", box.text}, {"step", box.step}});
  // Null when there is no uninstaller; "size" is the size after the run.
  json uninstaller = nullptr;
  if (plan.uninstaller)
    uninstaller = {{"path", plan.uninstaller->path},
                   {"change", KindName(plan.uninstaller->kind)},
                   {"size", plan.uninstaller->sizeAfter}};
  // nlohmann::json's default object sorts its keys, so the dump lists them alphabetically, not in
  // this order.
  const json root = {{"program", plan.installer ? "installer" : "uninstaller"},
                     {"game_dir", plan.gameDir},
                     {"files", files},
                     {"folders_made", plan.foldersMade},
                     {"archives", archives},
                     {"text_files", texts},
                     {"uninstaller", uninstaller},
                     {"problems", problems},
                     {"warnings", plan.warnings},
                     {"mod_changes", modChanges},
                     {"outcome", plan.outcome},
                     {"exit_code", plan.exitCode}};
  // Replacement characters rather than a failure for names in a legacy
  // code page.
  return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace kindrel
