/*
 * Keeps a text file in the game's own folder that lists the mods installed there, the files handed
 * to each and the names marked gone, plus the counter that numbers mods and new file names. Load
 * accepts the file only when every line up to an "end" line parses. Callers change the in-memory
 * lists through Add, Remove and Gone, and Save then writes a fresh copy and swaps it in. Forget
 * removes a mod and saves in one call.
 */
#include "ModLedger.h"

#include "GameFolder.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <charconv>

namespace kindrel {

namespace {

// Must be the file's first line exactly; any other first line makes Load report the ledger
// damaged.
constexpr const char *Header = "kindrel ledger 1";

// File names come from installers' names: tabs, line breaks and '%' in them
// must not split a line.
std::string Escape(const std::string &text) {
  std::string out;
  for (char c : text) {
    // Example: a tab becomes "%09" and '%' itself becomes "%25", so a field never holds a raw tab
    // or line break.
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static const char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[uint8_t(c) >> 4];
      out += hex[uint8_t(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::string &out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // A '%' needs two characters after it, so "%4" at the end of a field fails.
    if (i + 2 >= text.size())
      return false;
    // Both characters must be hex digits; from_chars accepts either letter case.
    if (std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr !=
        text.data() + i + 3)
      return false;
    out += char(value);
    i += 2;
  }
  return true;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    // When no tab is left, npos - at is an over-long count that substr cuts at the line's end; an
    // empty line gives one empty field.
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string_view::npos)
      return fields;
    at = tab + 1;
  }
}

template <typename T> bool Number(std::string_view text, T &value) {
  // The whole text must be one number; empty text and trailing characters both fail.
  return !text.empty() && std::from_chars(text.data(), text.data() + text.size(), value).ptr ==
                              text.data() + text.size();
}

} // namespace

ModLedger::ModLedger(FileSystem &files, std::string gamePath)
    : files_(files), gamePath_(std::move(gamePath)) {}

std::string ModLedger::PathOf(const std::string &name) const {
  return GameFolder::OwnFolder(gamePath_) + name;
}

ModLedger::State ModLedger::Load() {
  mods_.clear();
  Gone.clear();
  next_ = 1;
  const std::string path = PathOf(FileName);
  if (!files_.FileExists(path))
    return State::Missing;
  auto file = files_.OpenRead(path, ShareMode::Read);
  const int64_t size = file ? file->Size() : -1;
  // Files over 64 MiB are refused as damaged rather than read into memory.
  if (size < 0 || size > (64 << 20))
    return State::Damaged;
  std::string text(size_t(size), '\0');
  if (file->Read(text.data(), text.size()) != text.size())
    return State::Damaged;
  // Made empty by a first save that a crash cut short.
  if (text.empty())
    return State::Loaded;

  bool ended = false;
  bool headed = false;
  for (size_t at = 0; at < text.size() && !ended;) {
    const size_t end = text.find('\n', at);
    // A last line without its newline is never read, so a file cut off mid-line lacks "end" and
    // counts as damaged.
    if (end == std::string::npos)
      break;
    const std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (!headed) {
      if (line != Header)
        break;
      headed = true;
      continue;
    }
    const std::vector<std::string_view> f = Fields(line);
    bool ok = false;
    // Lines after "end" are never read, because the loop stops once ended is set.
    if (f[0] == "end") {
      ended = true;
      ok = true;
    } else if (f[0] == "next" && f.size() == 2) {
      ok = Number(f[1], next_);
    } else if (f[0] == "mod" && f.size() == 6) {
      Mod &mod = mods_.emplace_back();
      ok = Number(f[1], mod.id) && Unescape(f[2], mod.file) && Unescape(f[3], mod.home) &&
           Unescape(f[4], mod.identity) && (f[5] == "installed" || f[5] == "removing") &&
           !mod.file.empty();
      mod.removing = f[5] == "removing";
    } else if (f[0] == "handed" && f.size() == 4) {
      uint64_t id = 0;
      Handed handed;
      ok = Number(f[1], id) && (f[2] == "extra" || Number(f[2], handed.at)) &&
           Unescape(f[3], handed.file);
      auto mod = std::find_if(mods_.begin(), mods_.end(), [&](const Mod &m) { return m.id == id; });
      ok = ok && mod != mods_.end();
      if (ok)
        mod->handed.push_back(handed);
    } else if (f[0] == "gone" && f.size() == 2) {
      ok = Unescape(f[1], Gone.emplace_back());
    }
    if (!ok)
      break;
  }
  // A partial read leaves nothing behind: the lists and the counter go back to an empty ledger.
  if (!ended) {
    mods_.clear();
    Gone.clear();
    next_ = 1;
    return State::Damaged;
  }
  return State::Loaded;
}

bool ModLedger::Save() {
  const std::string path = PathOf(FileName);
  if (mods_.empty() && Gone.empty())
    return !files_.FileExists(path) || files_.DeleteFile(path);
  std::string text = std::string(Header) + "\n";
  text += "next\t" + std::to_string(next_) + "\n";
  for (const Mod &mod : mods_) {
    text += "mod\t" + std::to_string(mod.id) + "\t" + Escape(mod.file) + "\t" + Escape(mod.home) +
            "\t" + Escape(mod.identity) + "\t" + (mod.removing ? "removing" : "installed") + "\n";
    for (const Handed &handed : mod.handed)
      text += "handed\t" + std::to_string(mod.id) + "\t" +
              (handed.at == Handed::Extra ? std::string("extra") : std::to_string(handed.at)) +
              "\t" + Escape(handed.file) + "\n";
  }
  for (const std::string &gone : Gone)
    text += "gone\t" + Escape(gone) + "\n";
  text += "end\n";

  // Written beside it and put in its place in one step.
  const std::string fresh = path + ".new";
  // A save that fails leaves the ledger as it was, and nothing beside it.
  const auto drop = [&] {
    const uint32_t code = LastSystemError();
    // DeleteFile may overwrite the system error, so the code of the failure that led here is
    // restored for the caller.
    files_.DeleteFile(fresh);
    SetLastSystemError(code);
    return false;
  };
  auto file = files_.Create(fresh, ShareMode::None);
  if (!file)
    return drop();
  if (file->Write(text.data(), text.size()) != text.size() || !file->Sync()) {
    file.reset();
    return drop();
  }
  file.reset();
  // The place is made to be replaced in one step; made for nothing, it goes.
  const bool made = !files_.FileExists(path);
  if (made && !files_.Create(path, ShareMode::None))
    return drop();
  if (files_.ReplaceFile(path, fresh))
    return true;
  if (made)
    files_.DeleteFile(path);
  return drop();
}

ModLedger::Mod *ModLedger::Find(const std::string &file) {
  for (Mod &mod : mods_)
    if (mod.file == file)
      return &mod;
  return nullptr;
}

ModLedger::Mod &ModLedger::Add(const std::string &file, const std::string &home,
                               const std::string &identity) {
  // A name taken again by a new mod stops counting as gone.
  std::erase(Gone, file);
  std::erase(Gone, home);
  Mod &mod = mods_.emplace_back();
  // Ids come from the same counter as NewFileName, so within one ledger no number is handed out
  // twice.
  mod.id = next_++;
  mod.file = file;
  mod.home = home;
  mod.identity = identity;
  // The reference points into mods_ and stays valid only until that vector grows or loses an
  // element.
  return mod;
}

void ModLedger::Remove(uint64_t id) {
  // Changes only memory; a Save must follow for the change to reach the file.
  std::erase_if(mods_, [id](const Mod &mod) { return mod.id == id; });
}

bool ModLedger::Forget(uint64_t id) {
  const auto mod =
      std::find_if(mods_.begin(), mods_.end(), [id](const Mod &m) { return m.id == id; });
  // An unknown id counts as already forgotten.
  if (mod == mods_.end())
    return true;
  const std::vector<Handed> handed = mod->handed;
  mods_.erase(mod);
  // Files are deleted only after the ledger without the mod has been saved; a failed save leaves
  // them on disk.
  if (!Save())
    return false;
  for (const Handed &h : handed)
    files_.DeleteFile(PathOf(h.file));
  files_.DeleteFile(PathOf(ProgressName(id)));
  return true;
}

std::string ModLedger::ProgressName(uint64_t id) {
  return "kindrel-" + std::to_string(id) + ".progress";
}

std::string ModLedger::NewFileName(const std::string &kind) {
  // Example: with next_ at 7, NewFileName("kind") returns "kindrel-7.kind" and leaves next_ at 8.
  return "kindrel-" + std::to_string(next_++) + "." + kind;
}

bool ModLedger::IsGone(const std::string &file) const {
  // An exact, case-sensitive comparison of the whole name.
  return std::find(Gone.begin(), Gone.end(), file) != Gone.end();
}

} // namespace kindrel
