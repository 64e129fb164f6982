/*
 * Builds a random game folder as a path-to-bytes map and random mod packages aimed at it, all
 * drawn from one seeded generator so that a seed repeats a case. Game writes a few binary files,
 * some text data files and an archive, and while doing so records each text file's lines in lines_
 * and each archive entry name in entries_. Mod then draws one to five steps whose targets come
 * from those records, so Game must run before Mod for the string, settings and archive steps to
 * hit things the game holds. Each step adds one line to the description, naming its kind and what
 * it touches.
 */
#include "RandomMod.h"

#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/ImgTestBodies.h"
#include "tests/support/TestBodies.h"

#include <cstddef>
#include <iterator>

namespace kindrel {

namespace {

// Words that the handling, colour and definition files are made of, few
// enough that searches find them again.
const std::vector<std::string> Words = {"OCEANIC",  "admiral,", "34,34",  "BUS", "467,",
                                        "oceanic,", "car",      "1900.0", "0.7", "key=1",
                                        "; old",    "x",        "6,6"};
// The empty string lets Line and the key edit in SettingsStep sometimes join or split words with
// no gap at all.
const std::vector<std::string> Blanks = {" ", "\t", "  ", " \t", ""};
// TextFile indexes entries 0 and 1 directly for a file with one fixed ending; the lone CR is only
// reached through Pick when a file mixes its endings.
const std::vector<std::string> LineEnds = {"\r\n", "\n", "\r"};
// Each of these may get text in Game and then has its lines recorded in lines_ under the same key;
// TextTarget falls back to this list when nothing is recorded.
const std::vector<std::string> TextFiles = {"data\\handling.cfg", "data\\carcols.dat",
                                            "data\\vehicles.ide", "data\\american.gxt.txt"};

// Widens each byte to two by adding a zero byte after it, behind the UTF-16 little-endian
// byte-order mark; this matches UTF-16 only for ASCII input, which is all that TextFile passes it.
std::string Utf16LE(const std::string &ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

} // namespace

// The length is drawn from 0 to maxSize inclusive, so an empty result is possible; maxSize 3000
// gives one of 3001 sizes.
std::string RandomMod::Bytes(size_t maxSize) {
  std::string bytes(Below(maxSize + 1), '\0');
  for (char &c : bytes)
    c = char(Below(256));
  return bytes;
}

std::string RandomMod::Token() {
  return Pick(Words);
}

// About 15 lines in 100 are empty; the rest hold one to four tokens separated by a drawn blank
// (possibly the empty one), and about one in five starts with a blank.
std::string RandomMod::Line() {
  if (Chance(15))
    return "";
  std::string line = Chance(20) ? Pick(Blanks) : "";
  const size_t words = 1 + Below(4);
  for (size_t i = 0; i < words; ++i)
    line += (i == 0 ? "" : Pick(Blanks)) + Token();
  return line;
}

// Returns the file's bytes and leaves in lines what a reader splitting on CR, LF and CR LF would
// see, before any encoding. Lines already in the vector serve only as a source for duplicates; the
// vector is cleared and rebuilt from the text.
std::string RandomMod::TextFile(std::vector<std::string> &lines) {
  const size_t count = 1 + Below(8);
  const int ends = int(Below(3)); // CR LF, LF, or a mix of all three
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // Duplicates: now and then a line said before.
    lines.push_back(!lines.empty() && Chance(20) ? Pick(lines) : Line());
    text += lines.back();
    // Every line but the last always gets an end; the last gets one only half the time, so files
    // both with and without a final line end occur.
    if (i + 1 < count || Chance(50))
      text += ends == 2 ? Pick(LineEnds) : LineEnds[size_t(ends)];
  }
  // A CR ending a line followed by an empty LF line reads as one CR LF: the
  // lines are read back from the bytes, not remembered.
  lines.clear();
  std::string line;
  // Splitting matches StackedState::Lines: "a\r\r\nb" gives "a", "", "b", because the CR LF pair
  // counts as a single end.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line += text[i];
    }
  }
  // A trailing line end adds no empty last line, so "x\n" yields only "x".
  if (!line.empty())
    lines.push_back(line);
  // One file in ten gets a UTF-8 byte-order mark and one in ten is re-encoded as UTF-16; the
  // recorded lines stay the plain text either way.
  const size_t encoding = Below(10);
  if (encoding == 0)
    return "\xEF\xBB\xBF" + text;
  if (encoding == 1)
    return Utf16LE(text);
  return text;
}

// Names come from a small range, so duplicates within one archive are likely: 8 possible numbers
// for one to six entries, or 80 for a full archive of 60 to 63. Every name, duplicates included,
// is also appended to entries_ for later archive steps to aim at.
std::vector<ImgBuilder::Entry> RandomMod::ArchiveEntries(bool full) {
  std::vector<ImgBuilder::Entry> entries;
  const size_t count = full ? 60 + Below(4) : 1 + Below(6);
  for (size_t i = 0; i < count; ++i) {
    ImgBuilder::Entry entry;
    entry.name = "e" + std::to_string(Below(full ? 80 : 8)) + (Chance(50) ? ".dff" : ".txd");
    // Full archives keep each entry to at most 300 bytes; small ones allow up to 5000.
    entry.data = Bytes(full ? 300 : 5000);
    entries.push_back(entry);
    entries_.push_back(entry.name);
  }
  return entries;
}

void RandomMod::ArchiveFiles(std::map<std::string, std::string> &game) {
  // A directory that almost fills its first sector makes new records move
  // entries out of their way.
  const bool full = Chance(20);
  const std::vector<ImgBuilder::Entry> entries = ArchiveEntries(full);
  // Now and then the data starts a few sectors further on.
  const uint32_t first = Chance(70) ? ImgBuilder::Auto : uint32_t(1 + Below(3));
  // Without allVersions_ the switch always takes the default branch; with it, draws 0 and 1 both
  // land in the default, so that builder gets half the draws.
  switch (allVersions_ ? Below(4) : 0) {
  case 2: {
    // This builder returns the archive and a separate directory file, stored under ArchiveDir; the
    // data start drawn above is not passed to it.
    auto [img, dir] = ImgBuilder::VC(entries);
    game[Archive] = img;
    game[ArchiveDir] = dir;
    break;
  }
  case 3: {
    // The middle argument stays ImgBuilder::Auto and only the data start comes from first.
    const std::string plain = ImgBuilder::IV(entries, ImgBuilder::Auto, first);
    // Half the time the plain bytes are stored as they are, otherwise after EncryptIV with the
    // test key.
    game[Archive] = Chance(50) ? plain : ImgEncryption::EncryptIV(plain, ImgEncryption::TestKey());
    break;
  }
  default:
    game[Archive] = ImgBuilder::SA(entries, first);
    break;
  }
}

// The executable is always written, which also keeps the map non-empty for GamePath. Zero to four
// binary files are named from their index, each text file appears three times in four, and the
// archive is written last.
std::map<std::string, std::string> RandomMod::Game() {
  std::map<std::string, std::string> game;
  game["gta_sa.exe"] = "exe";
  const size_t files = Below(5);
  for (size_t i = 0; i < files; ++i)
    game[Pick(std::vector<std::string>{"models\\", "data\\", "", "audio\\sfx\\"}) + "f" +
         std::to_string(i) + ".dat"] = Bytes(3000);
  for (const std::string &path : TextFiles) {
    // lines_ gets an entry only for text files written here, filled by TextFile.
    if (Chance(75))
      game[path] = TextFile(lines_[path]);
  }
  ArchiveFiles(game);
  return game;
}

// With existing set, picks a key of game uniformly by advancing a map iterator. Otherwise it
// builds one of 20 paths, five folders times n0 to n3, and Game never creates any of them.
std::string RandomMod::GamePath(const std::map<std::string, std::string> &game, bool existing) {
  if (existing) {
    auto at = game.begin();
    std::advance(at, std::ptrdiff_t(Below(game.size())));
    return at->first;
  }
  return Pick(std::vector<std::string>{"", "models\\", "newdir\\", "newdir\\deep\\", "data\\"}) +
         "n" + std::to_string(Below(4)) + ".dat";
}

// About one call in twenty aims at the archive, which is not text. Otherwise, when nothing is
// recorded or about one time in twenty, it picks a listed text path that may be missing from the
// game; else a recorded file chosen uniformly.
std::string RandomMod::TextTarget() {
  if (Chance(5))
    return Archive;
  if (lines_.empty() || Chance(5))
    return Pick(TextFiles);
  auto at = lines_.begin();
  std::advance(at, std::ptrdiff_t(Below(lines_.size())));
  return at->first;
}

// A quarter of the time, or with no lines, a token is returned. Otherwise 40 in 100 return a whole
// line and the rest a substring from a random offset with length 1 up to the rest of the line: a
// 6-character line at offset 4 gives length 1 or 2. An empty pick becomes a token.
std::string RandomMod::SearchText(const std::vector<std::string> &lines) {
  if (lines.empty() || Chance(25))
    return Token();
  const std::string &line = Pick(lines);
  if (line.empty() || Chance(40))
    return line.empty() ? Token() : line;
  const size_t from = Below(line.size());
  return line.substr(from, 1 + Below(line.size() - from));
}

// Zero to three copies of up to 4000 random bytes, half aimed at existing paths and half at new
// ones; says lists the paths in order.
PackageBody RandomMod::CopyStep(const std::map<std::string, std::string> &game, std::string &says) {
  std::vector<std::pair<std::string, std::string>> files;
  const size_t count = Below(4);
  for (size_t i = 0; i < count; ++i) {
    // A path twice in one mod is allowed: the second copy replaces the first.
    std::string path =
        !files.empty() && Chance(15) ? Pick(files).first : GamePath(game, Chance(50));
    files.emplace_back(path, Bytes(4000));
    says += " " + path;
  }
  return TestBodies::Copy(files);
}

// Zero to two deletions, seven in ten of existing paths and the rest of paths the game lacks.
PackageBody RandomMod::DeleteStep(const std::map<std::string, std::string> &game,
                                  std::string &says) {
  std::vector<std::string> paths;
  const size_t count = Below(3);
  for (size_t i = 0; i < count; ++i) {
    paths.push_back(GamePath(game, Chance(70)));
    says += " " + paths.back();
  }
  return TestBodies::Delete(paths);
}

// Zero to three items; six times in ten a name comes from entries_, which may hold duplicates,
// otherwise from m0.dff to m5.dff. Removal items carry empty data and go to ImgTestBodies::Delete.
PackageBody RandomMod::ArchiveStep(bool install, std::string &says) {
  std::vector<ImgTestBodies::Item> items;
  const size_t count = Below(4);
  for (size_t i = 0; i < count; ++i) {
    ImgTestBodies::Item item;
    item.archive = Archive;
    item.entry =
        !entries_.empty() && Chance(60) ? Pick(entries_) : "m" + std::to_string(Below(6)) + ".dff";
    item.data = install ? Bytes(7000) : "";
    // Install lines show each entry's byte count in parentheses.
    says += " " + item.entry + (install ? "(" + std::to_string(item.data.size()) + ")" : "");
    items.push_back(item);
  }
  return install ? ImgTestBodies::Install(items) : ImgTestBodies::Delete(items);
}

// The search type (0 to 2) and the replacement type (0 to 3) are drawn independently, so every
// pairing of the two occurs.
PackageBody RandomMod::StringStep(std::string &says) {
  PackageBody body;
  const size_t count = Below(4);
  body.U32(uint32_t(count)); // RecordCount
  for (size_t i = 0; i < count; ++i) {
    const std::string path = TextTarget();
    // lines_[path] creates an empty entry for a target never recorded, such as the archive, so
    // SearchText falls back to a token, and later TextTarget calls can draw that path from lines_
    // as well.
    const std::string search = SearchText(lines_[path]);
    // One replacement in ten is a whole existing line, or a token when the file has none, which
    // can produce duplicate lines; the rest are fresh lines that may be empty.
    const std::string replace =
        Chance(10) ? Pick(lines_[path].empty() ? Words : lines_[path]) : Line();
    const auto searchType = uint32_t(Below(3));
    const auto replaseType = uint32_t(Below(4));
    const auto inserting = uint8_t(Chance(50) ? 1 : 0);
    body.U32(searchType)
        .U32(replaseType)
        .Text(path, 1024)
        .Text(search, 1024)
        .Text(replace, 1024)
        .U8(inserting);
    says += " [" + path + " '" + search + "' " + std::to_string(searchType) + "/" +
            std::to_string(replaseType) + "/" + std::to_string(inserting) + " '" + replace + "']";
  }
  return body;
}

// Each record holds a path, a mode byte from 0 to 2, a key and a value; the key comes from the
// target's lines the same way search text does.
PackageBody RandomMod::SettingsStep(std::string &says) {
  PackageBody body;
  const size_t count = Below(4);
  body.U32(uint32_t(count)); // RecordCount
  for (size_t i = 0; i < count; ++i) {
    const std::string path = TextTarget();
    std::string key = SearchText(lines_[path]);
    // The key may space its words otherwise than the file does.
    if (Chance(30))
      key.insert(Below(key.size() + 1), Pick(Blanks));
    const std::string value = Line();
    body.Text(path, 1024).U8(uint8_t(Below(3))).Text(key, 1024).Text(value, 1024);
    says += " [" + path + " '" + key + "' '" + value + "']";
  }
  return body;
}

// Step kinds 1 to 6 are equally likely and each becomes one step record in draw order; kinds 3 and
// 4 both come from ArchiveStep and differ only in install.
PackageWriter RandomMod::Mod(const std::map<std::string, std::string> &game,
                             std::string &description) {
  PackageWriter writer;
  // The info record is written before any step.
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Random mod"));
  const size_t steps = 1 + Below(5);
  for (size_t i = 0; i < steps; ++i) {
    const auto kind = uint32_t(1 + Below(6));
    std::string says = "N" + std::to_string(kind) + ":";
    PackageBody body;
    switch (kind) {
    case 1:
      body = CopyStep(game, says);
      break;
    case 2:
      body = DeleteStep(game, says);
      break;
    case 3:
      body = ArchiveStep(true, says);
      break;
    case 4:
      body = ArchiveStep(false, says);
      break;
    case 5:
      body = StringStep(says);
      break;
    default:
      body = SettingsStep(says);
      break;
    }
    writer.AddStepRecord(kind, body);
    description += says + "\n";
  }
  return writer;
}

} // namespace kindrel
