/*
 * Turns the installed-mods record of a game folder into JSON, then into readable text. Read copies
 * the mods in the order Mods() returns them and resolves each change's coveredBy index into the
 * covering mod's title. Text works only from that JSON, so any listing with the same keys prints
 * the same way.
 */
#include "InstalledListing.h"

#include <map>

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;

std::string Quoted(const Json &title) {
  return "\"" + title.get<std::string>() + "\"";
}

} // namespace

Json InstalledListing::Read(const InstalledMods &mods, const std::string &gameDir) {
  Json listed = Json::array();
  for (const InstalledMods::Mod &mod : mods.Mods()) {
    Json changes = Json::array();
    for (const InstalledMods::Change &change : mod.changes) {
      Json covered = nullptr;
      // coveredBy indexes Mods(); a present index becomes that mod's title, and an absent one
      // leaves null.
      if (change.coveredBy)
        covered = mods.Mods()[*change.coveredBy].title;
      changes.push_back({{"kind", UndoResource::KindName(change.kind)},
                         {"name", change.name},
                         {"covered_by", covered}});
    }
    listed.push_back({{"title", mod.title},
                      {"uninstaller", "Fennwick/" + mod.file},
                      {"readable", mod.readable},
                      {"removing", mod.removing},
                      {"changes", changes}});
  }
  return {{"game_dir", gameDir}, {"mods", listed}};
}

std::string InstalledListing::Text(const Json &listing) {
  const std::string dir = listing["game_dir"].get<std::string>();
  // An empty mods array yields a single line instead of the header and blocks.
  if (listing["mods"].empty())
    return "No mods are listed in " + dir + "\n";
  std::string text = "Mods installed in " + dir + ", oldest first:\n";
  size_t number = 0;
  for (const Json &mod : listing["mods"]) {
    // Numbering starts at 1 for the first mod; a missing title prints "(no title)".
    text += "\n" + std::to_string(++number) + ". " +
            (mod["title"].get<std::string>().empty() ? "(no title)" : Quoted(mod["title"])) +
            (mod["removing"].get<bool>() ? " (its removal was cut short)" : "") + "\n";
    text += "   uninstaller: " + mod["uninstaller"].get<std::string>() +
            (mod["readable"].get<bool>() ? "" : " (missing or unreadable)") + "\n";
    // An unreadable mod still gets its title and uninstaller lines, but no change counts.
    if (!mod["readable"].get<bool>())
      continue;
    std::map<std::string, size_t> counts;
    std::string covered;
    for (const Json &change : mod["changes"]) {
      // The map starts a missing count at zero, so kinds that never occur print 0 below. Kinds
      // other than file, entry and lines are counted but not printed.
      ++counts[change["kind"].get<std::string>()];
      if (!change["covered_by"].is_null())
        covered += "     " + change["name"].get<std::string>() + ": by " +
                   Quoted(change["covered_by"]) + "\n";
    }
    text += "   changes: files " + std::to_string(counts["file"]) + ", archive entries " +
            std::to_string(counts["entry"]) + ", line edits " + std::to_string(counts["lines"]) +
            "\n";
    // The covered text is built only from changes with a non-null covered_by.
    text += covered.empty() ? "   none changed again by a later mod\n"
                            : "   changed again by a later mod:\n" + covered;
  }
  return text;
}

} // namespace kindrel
