/*
 * Builds one seeded random game and a set of mods whose changes come from a shared pool, and keeps
 * a model of which mods are installed so that Expected can say what the folder must hold. The
 * constructor runs MakeGame first, which fills game_, gameEntries_, anchors_ and the pools, then
 * MakeMod for each mod, which reads them and records deletions in deleted_. Package turns a Mod
 * into step records in an order fixed by its stepOrder. Install, Reinstall and Remove only edit
 * order_ and archiveExact_, and Expected layers the installed mods, in order_, over the game's own
 * content.
 */
#include "StackedMods.h"

#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgTestBodies.h"
#include "tests/support/TestBodies.h"

#include <algorithm>
#include <stdexcept>

namespace kindrel {

namespace {

// MakeGame keeps two to four of these after shuffling and always adds readme.txt.
const std::vector<std::string> GameFiles = {"data/map.dat", "models/generic.txd", "readme.txt",
                                            "audio/sfx/engine.dat"};
// New to the game: beside its files, in a new folder and in a folder below that.
const std::vector<std::string> NewFiles = {"data/x.txt", "extra.dat", "newdir/y.dat",
                                           "newdir/deep/z.dat"};
// Numbered replaces the '#' with the mod's index, so each mod's own file is a path used by no
// other mod and not by the game, such as mod2.dat or data/mod2.dat.
const std::vector<std::string> OwnFiles = {"mod#.dat", "data/mod#.dat", "newdir/mod#.dat",
                                           "mods/mod#/own.dat"};
constexpr const char *Handling = "data/handling.cfg";
constexpr const char *Carcols = "data/carcols.dat";
// No key is the start of another one of its file: each names one line.
const std::map<std::string, std::vector<std::string>> Keys = {
    {Handling, {"LANDSTAL", "ADMIRAL", "OCEANIC", "GREENWOO"}},
    {Carcols, {"premier,", "bravura,", "sentinel,"}}};
// The game's archive always holds all of these; MakeGame may add fill entries beside them.
const std::vector<std::string> GameEntries = {"landstal.dff", "admiral.dff", "oceanic.dff",
                                              "oceanic.txd", "greenwoo.txd"};
// Entries the game lacks; one of them joins the pool, so mods add entries as well as replace them.
const std::vector<std::string> NewEntries = {"newcar.dff", "newcar.txd"};

// Package paths are written with backslashes, while the model and the folder map use '/'.
std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// Replaces only the first '#'; each OwnFiles pattern has exactly one.
std::string Numbered(std::string pattern, size_t k) {
  const size_t at = pattern.find('#');
  return pattern.replace(at, 1, std::to_string(k));
}

} // namespace

// With mods 0 the count comes from the seed: 2 + Below(4) gives 2 to 5.
StackedMods::StackedMods(uint32_t seed, size_t mods, bool overlapAll) : rng_(seed) {
  MakeGame();
  if (overlapAll) {
    // One thing of each kind, new and the game's, that every mod changes.
    poolFiles_ = {"data/x.txt", "readme.txt"};
    // These fixed pools replace whatever MakeGame drew. The handling file is always in the game,
    // so this setting always has its line.
    poolSettings_ = {{Handling, "OCEANIC"}};
    poolEntries_ = {"oceanic.dff", "newcar.dff"};
  }
  // Drawn either way, so that a given count makes the same mods as the seed.
  const size_t drawn = 2 + Below(4);
  const size_t count = mods != 0 ? mods : drawn;
  for (size_t k = 0; k < count; ++k)
    mods_.push_back(MakeMod(k, overlapAll));
}

// Starts with the tag in brackets and pads with random bytes up to a size drawn from min to max; a
// longer tag is kept whole, so the result can exceed max. Tag "game a" with min 0 and max 3 gives
// the 8-byte "[game a]" unpadded.
std::string StackedMods::Bytes(const std::string &tag, size_t min, size_t max) {
  std::string bytes = "[" + tag + "]";
  const size_t size = std::max(bytes.size(), min + Below(max - min + 1));
  while (bytes.size() < size)
    bytes += char(Below(256));
  return bytes;
}

void StackedMods::MakeGame() {
  game_["gta_sa.exe"] = "exe";
  std::vector<std::string> files = GameFiles;
  std::shuffle(files.begin(), files.end(), rng_);
  files.resize(2 + Below(3));
  if (std::find(files.begin(), files.end(), "readme.txt") == files.end())
    files.push_back("readme.txt"); // hand-written cases copy over it
  for (const std::string &path : files)
    game_[path] = Bytes("game " + path, 0, 3000);

  // The handling file is always written, and the other text file is skipped four times in ten.
  // Only files written here get anchors_, which is what later marks them as text.
  for (const auto &[file, keys] : Keys) {
    if (file != std::string(Handling) && Chance(40))
      continue;
    std::vector<std::string> lines = keys;
    for (std::string &line : lines)
      line += "\t" + std::to_string(Below(3000)) + ".0\t" + std::to_string(Below(9000)) + ".5";
    // Two comment lines that no mod edits; inserts go before or after one of them, so their
    // position never depends on settings edits.
    anchors_[file] = {"# anchor one of " + file, "# anchor two"};
    lines.insert(lines.end(), anchors_[file].begin(), anchors_[file].end());
    std::shuffle(lines.begin(), lines.end(), rng_);
    // The header goes in after the shuffle, so it always stays the first line.
    lines.insert(lines.begin(), "; " + file + " of a test game");
    const std::string end = Chance(50) ? "\r\n" : "\n";
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
      text += lines[i] + (i + 1 < lines.size() || Chance(70) ? end : "");
    game_[file] = text;
  }

  std::vector<ImgBuilder::Entry> entries;
  std::vector<std::string> names = GameEntries;
  std::shuffle(names.begin(), names.end(), rng_);
  for (const std::string &name : names)
    entries.push_back({name, Bytes("game " + name, 1, 5000)});
  // Now and then a directory that almost fills its first sector: a new
  // entry moves data out of its way.
  if (Chance(20))
    for (size_t i = 0; entries.size() < 61; ++i)
      entries.push_back({"fill" + std::to_string(i) + ".dff", Bytes("game fill", 1, 300)});
  for (const ImgBuilder::Entry &entry : entries)
    gameEntries_[entry.name] = entry.data;
  // The data start is automatic eight times in ten, otherwise 1 or 2.
  game_[Archive] = ImgBuilder::SA(entries, Chance(80) ? ImgBuilder::Auto : uint32_t(1 + Below(2)));

  // The shared pool: some of the game's and some new.
  for (const std::string &path : files)
    if (Chance(50))
      poolFiles_.push_back(path);
  std::vector<std::string> fresh = NewFiles;
  std::shuffle(fresh.begin(), fresh.end(), rng_);
  poolFiles_.insert(poolFiles_.end(), fresh.begin(), fresh.begin() + ptrdiff_t(1 + Below(3)));
  // Only keys of text files written above are eligible; if none is drawn, the OCEANIC handling
  // line is the fallback, which always exists because that file is always written.
  for (const auto &[file, anchors] : anchors_)
    for (const std::string &key : Keys.at(file))
      if (Chance(40))
        poolSettings_.emplace_back(file, key);
  if (poolSettings_.empty())
    poolSettings_.emplace_back(Handling, "OCEANIC");
  // names is still the shuffled list, so its first one or two become the pool's game entries, and
  // one new entry is added.
  names.resize(1 + Below(2));
  poolEntries_ = names;
  poolEntries_.push_back(NewEntries[Below(NewEntries.size())]);
}

// Draws which pool files, settings and entries mod k changes (each with even odds, or all with
// overlapAll), plus its own file, sometimes its own entry, and an insert. Which draws happen
// depends on what earlier mods deleted, so mods must be made in index order.
StackedMods::Mod StackedMods::MakeMod(size_t k, bool overlapAll) {
  const std::string who = "mod" + std::to_string(k) + " ";
  Mod mod;
  // A thing may be deleted only if the game has it and no earlier mod deleted it, and even then
  // only one time in four; Chance is drawn only when the other tests pass. With overlapAll nothing
  // is deleted.
  const auto deletes = [&](const std::string &what, bool gameHasIt) {
    if (overlapAll || !gameHasIt || deleted_[what] || !Chance(25))
      return false;
    deleted_[what] = true;
    return true;
  };
  for (const std::string &path : poolFiles_)
    if (overlapAll || Chance(50))
      mod.files[path] = deletes(path, game_.contains(path)) ? Change() : Bytes(who + path, 0, 3000);
  const std::string own = Numbered(OwnFiles[Below(OwnFiles.size())], k);
  mod.files[own] = Bytes(who + own, 0, 3000);

  for (const auto &setting : poolSettings_)
    if (overlapAll || Chance(50))
      mod.settings[setting] = "mod" + std::to_string(k) + " " + std::to_string(Below(3000)) +
                              ".5\t" + std::to_string(Below(90)) + ".0";

  for (const std::string &name : poolEntries_)
    if (overlapAll || Chance(50))
      mod.entries[name] = deletes("img " + name, gameEntries_.contains(name))
                              ? Change()
                              : Bytes(who + name, 1, 5000);
  if (Chance(30))
    mod.entries["mod" + std::to_string(k) + ".dff"] = Bytes(who + "own entry", 1, 5000);

  if (overlapAll || Chance(60)) {
    // anchors_ always holds the handling file, so advancing by Below(size) always lands on a real
    // file.
    auto file = anchors_.begin();
    std::advance(file, ptrdiff_t(Below(anchors_.size())));
    // The inserted line names the mod, so it is unique to that mod and Expected can count it by
    // its text alone.
    mod.insert = Insert{file->first, file->second[Below(file->second.size())], Chance(50),
                        "; a line of mod" + std::to_string(k) + " alone"};
  }
  // Drawn once here, so Package can rebuild the same step order at every call without touching
  // rng_.
  mod.stepOrder = uint32_t(rng_());
  return mod;
}

std::string StackedMods::InstallerName(size_t k) {
  return "mod" + std::to_string(k) + ".run";
}

// Builds the package from the mod's record alone, so repeated calls give the same package. A copy
// step is always present, even with no copies; the other kinds appear only when they have records.
PackageWriter StackedMods::Package(size_t k) const {
  const Mod &mod = mods_.at(k);
  std::vector<std::pair<std::string, std::string>> copies;
  std::vector<std::string> deletions;
  for (const auto &[path, change] : mod.files) {
    if (change)
      copies.emplace_back(Backslashed(path), *change);
    else
      deletions.push_back(Backslashed(path));
  }
  std::vector<ImgTestBodies::Item> puts, removals;
  for (const auto &[name, change] : mod.entries)
    (change ? puts : removals).push_back({Backslashed(Archive), name, change.value_or("")});

  std::vector<std::pair<uint32_t, PackageBody>> steps;
  steps.emplace_back(1, TestBodies::Copy(copies));
  if (!deletions.empty())
    steps.emplace_back(2, TestBodies::Delete(deletions));
  if (!puts.empty())
    steps.emplace_back(3, ImgTestBodies::Install(puts));
  if (!removals.empty())
    steps.emplace_back(4, ImgTestBodies::Delete(removals));
  if (mod.insert) {
    PackageBody body;
    body.U32(1)
        .U32(1)                         // stWholeLine
        .U32(mod.insert->after ? 2 : 1) // rtInsertAfter, rtInsertBefore
        .Text(Backslashed(mod.insert->file), 1024)
        .Text(mod.insert->anchor, 1024)
        .Text(mod.insert->line, 1024)
        .U8(1); // whole lines
    steps.emplace_back(5, body);
  }
  if (!mod.settings.empty()) {
    PackageBody body;
    body.U32(uint32_t(mod.settings.size()));
    for (const auto &[setting, value] : mod.settings)
      body.Text(Backslashed(setting.first), 1024)
          .U8(0)
          .Text(setting.second, 1024)
          .Text(value, 1024);
    steps.emplace_back(6, body);
  }
  // The order of the steps is the mod's own, the same at every install.
  std::mt19937 order(mod.stepOrder);
  // A separate generator seeded with stepOrder makes the order depend only on the mod, not on how
  // many draws rng_ has made.
  std::shuffle(steps.begin(), steps.end(), order);

  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Stacked mod " + std::to_string(k)));
  for (auto &[kind, body] : steps)
    writer.AddStepRecord(kind, std::move(body));
  return writer;
}

// Tags each change with its step kind, N1 to N6, and lists them grouped by kind rather than in the
// package's shuffled order.
std::string StackedMods::Describe(size_t k) const {
  const Mod &mod = mods_.at(k);
  std::string out = InstallerName(k) + ":\n";
  for (const auto &[path, change] : mod.files)
    out += change ? "  N1 " + path + " (" + std::to_string(change->size()) + " bytes)\n"
                  : "  N2 " + path + "\n";
  for (const auto &[setting, value] : mod.settings)
    out += "  N6 " + setting.first + " " + setting.second + " '" + value + "'\n";
  for (const auto &[name, change] : mod.entries)
    out += change ? "  N3 " + name + " (" + std::to_string(change->size()) + " bytes)\n"
                  : "  N4 " + name + "\n";
  if (mod.insert)
    out += "  N5 " + mod.insert->file + ": '" + mod.insert->line + "' " +
           (mod.insert->after ? "after" : "before") + " '" + mod.insert->anchor + "'\n";
  return out;
}

bool StackedMods::Installed(size_t k) const {
  return std::find(order_.begin(), order_.end(), k) != order_.end();
}

// The model holds each mod at most once in order_, so installing twice throws.
void StackedMods::Install(size_t k) {
  if (Installed(k))
    throw std::logic_error(InstallerName(k) + " is installed already");
  order_.push_back(k);
}

// Moves k to the end of order_; after any reinstall ArchiveExact stays false.
void StackedMods::Reinstall(size_t k) {
  if (!Installed(k))
    throw std::logic_error(InstallerName(k) + " is not installed");
  std::erase(order_, k);
  order_.push_back(k);
  archiveExact_ = false;
}

void StackedMods::Remove(size_t k) {
  if (!Installed(k))
    throw std::logic_error(InstallerName(k) + " is not installed");
  // Checked before the erase: removing any mod but the last installed clears archiveExact_, while
  // removing the last keeps it.
  if (order_.back() != k)
    archiveExact_ = false;
  std::erase(order_, k);
}

// Walks order_ from the last installed backwards, so the result is the latest installed mod that
// changes the thing; mods not installed are never seen.
template <typename Pick> const StackedMods::Mod *StackedMods::Top(Pick changes) const {
  for (auto k = order_.rbegin(); k != order_.rend(); ++k)
    if (changes(mods_[*k]))
      return &mods_[*k];
  return nullptr;
}

StackedState StackedMods::Expected() const {
  StackedState state;
  state.archive = Archive;
  state.entries = gameEntries_;
  for (const auto &[path, bytes] : game_) {
    if (anchors_.contains(path))
      state.lines[path] = StackedState::Lines(bytes);
    else if (path != Archive)
      state.files[path] = bytes;
  }

  for (const Mod &any : mods_) {
    for (const auto &[path, change] : any.files) {
      const Mod *top = Top([&](const Mod &mod) { return mod.files.contains(path); });
      const Change shown =
          top ? top->files.at(path) : (game_.contains(path) ? Change(game_.at(path)) : Change());
      if (shown)
        state.files[path] = *shown;
      else
        state.files.erase(path);
    }
    for (const auto &[name, change] : any.entries) {
      const Mod *top = Top([&](const Mod &mod) { return mod.entries.contains(name); });
      const Change shown =
          top ? top->entries.at(name)
              : (gameEntries_.contains(name) ? Change(gameEntries_.at(name)) : Change());
      if (shown)
        state.entries[name] = *shown;
      else
        state.entries.erase(name);
    }
  }
  // A settings line becomes key, one space, then the top mod's value; keys with no installed mod
  // keep the game's line. The prefix match relies on no key starting another in its file.
  for (const auto &setting : poolSettings_) {
    const Mod *top = Top([&](const Mod &mod) { return mod.settings.contains(setting); });
    if (!top)
      continue;
    for (std::string &line : state.lines.at(setting.first))
      if (line.starts_with(setting.second))
        line = setting.second + " " + top->settings.at(setting);
  }
  // Every insert is listed, with count 1 if its mod is installed and 0 if not, so a removed mod's
  // line must be gone.
  for (size_t k = 0; k < mods_.size(); ++k)
    if (const auto &insert = mods_[k].insert)
      state.inserted[insert->file][insert->line] = Installed(k) ? 1 : 0;
  return state;
}

} // namespace kindrel
