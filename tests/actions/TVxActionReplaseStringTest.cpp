/*
 * Tests TVxActionReplaseString, which finds lines by a search text and either replaces, inserts or
 * deletes whole lines, or edits text inside a line. FindString and ReplaseString are run directly
 * on in-memory lines and strings. The fixture tests install Strings records into game files, in
 * several encodings. They watch when the file is written relative to the uninstaller, and read the
 * manual-mode notes and readme sections.
 */
#include "TextEditFixture.h"

#include "actions/text/TVxActionReplaseString.h"
#include "tests/support/ForwardingFileSystem.h"

#include <filesystem>
#include <functional>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;

// Joins the lines, ending each one with CR LF.
std::string CrLf(const Lines &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text;
}

constexpr auto StartsWith = TSearchType::stStartsWith;
constexpr auto WholeLine = TSearchType::stWholeLine;
constexpr auto Contains = TSearchType::stContains;

TEST(TVxActionReplaseString, FindStringMatchesTheLinesAsTheyWereBeforeTheCall) {
  struct Case {
    std::string name;
    Lines lines;
    std::string search, replace;
    TSearchType searchType;
    uint32_t replaseType;
    bool inserting;
    Lines expected;
  };
  const Lines base = {"abc", "a", "xabyab", "ab", "zz"};
  // From these rows, in line-insert mode type 0 replaces the line, 1 inserts before it, 2 inserts
  // after it, and 3 or 9 delete it. Inside a line, 1 puts the text in front of the last match, 2
  // keeps the text through the last match and appends, and 7 clears the line. Lines are matched as
  // they stood before the call, so inserted lines are never searched.
  const Case cases[] = {
      {"a line shorter than the text never starts with it",
       base,
       "ab",
       "R",
       StartsWith,
       0,
       true,
       {"R", "a", "xabyab", "R", "zz"}},
      {"each equal line gets its line after it, the rest keep their order",
       {"x", "ab", "y", "ab", "z"},
       "ab",
       "R",
       WholeLine,
       2,
       true,
       {"x", "ab", "R", "y", "ab", "R", "z"}},
      {"two occurrences insert two lines",
       base,
       "ab",
       "R",
       Contains,
       1,
       true,
       {"R", "abc", "a", "R", "R", "xabyab", "R", "ab", "zz"}},
      {"inserted lines are not matched again",
       {"ab"},
       "ab",
       "ab",
       WholeLine,
       2,
       true,
       {"ab", "ab"}},
      {"a replaced line counts once however often it matches",
       base,
       "ab",
       "R",
       Contains,
       0,
       true,
       {"R", "a", "R", "R", "zz"}},
      {"clearing in line-insert mode deletes the line",
       base,
       "ab",
       "R",
       Contains,
       3,
       true,
       {"a", "zz"}},
      {"so does a type without a name",
       base,
       "ab",
       "R",
       StartsWith,
       9,
       true,
       {"a", "xabyab", "zz"}},
      {"in line: the value after the key",
       {"key=1 ; old", "key"},
       "key=",
       "5",
       StartsWith,
       2,
       false,
       {"key=5", "key"}},
      {"in line: in front of the line", {"ab cd"}, "ab", "R", StartsWith, 1, false, {"Rab cd"}},
      {"in line: the last of several matches stays",
       base,
       "ab",
       "R",
       Contains,
       1,
       false,
       {"Rabc", "a", "xabyRab", "Rab", "zz"}},
      {"in line: after the last match",
       base,
       "ab",
       "R",
       Contains,
       2,
       false,
       {"abR", "a", "xabyabR", "abR", "zz"}},
      {"in line: cleared", base, "ab", "R", Contains, 7, false, {"", "a", "", "", "zz"}},
      {"an unknown search type matches nothing", base, "ab", "R", TSearchType(3), 0, true, base},
      {"exact letters only", {"AB", "aB"}, "ab", "R", Contains, 0, true, {"AB", "aB"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TVxActionReplaseString action;
    action.FileLines = c.lines;
    // The raw numbers are cast, so values without a named enumerator reach FindString as well.
    action.FindString(c.search, c.replace, c.searchType, TReplaseType(c.replaseType), c.inserting);
    EXPECT_EQ(action.FileLines, c.expected);
  }
}

TEST(TVxActionReplaseString, ReplaseStringEditsAtTheMatch) {
  struct Case {
    uint32_t type;
    size_t p, c;
    std::string expected;
  };
  // The position is counted from 1 and the count is the match's length. For {1, 3, 3}, "R" goes in
  // at index 2, before "ABC". For {2, 1, 2}, the first 2 characters are kept and "R" is appended.
  // A position past the end appends to the whole string.
  const Case cases[] = {
      {0, 3, 3, "R"},   {1, 1, 3, "RxxABCyy"}, {1, 3, 3, "xxRABCyy"},
      {2, 1, 2, "xxR"}, {2, 3, 3, "xxABCR"},   {3, 3, 3, ""},
      {4, 3, 3, ""},    {1, 9, 3, "xxABCyyR"}, {2, 7, 3, "xxABCyyR"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TVxActionReplaseString::ReplaseString("xxABCyy", "R", TReplaseType(c.type), c.p, c.c),
              c.expected)
        << "type " << c.type << " at " << c.p;
}

class StringEdit : public TextEditFixture {
protected:
  void ResetGame() {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGameFile("gta_sa.exe", "exe");
    dialogs.boxes.clear();
  }
};

// Encodes without a byte-order mark; le and be prepend the FF FE or FE FF mark themselves.
std::string Utf16(const std::string &ascii_or_utf8, bool bigEndian) {
  const std::vector<uint8_t> bytes =
      TextCodec::Encode(ascii_or_utf8, bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(StringEdit, OnlyTheEditedLineChangesWhateverTheEncoding) {
  struct Case {
    std::string name, file, expected;
    std::string search, replace;
  };
  const auto le = [](const std::string &text) { return "\xFF\xFE" + Utf16(text, false); };
  const auto be = [](const std::string &text) { return "\xFE\xFF" + Utf16(text, true); };
  // Each case has one whole-line replacing record. The mark, the encoding and every line ending
  // outside the edited line must come out exactly as written.
  const Case cases[] = {
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "alpha\r\nключ=1\nomega",
       "\xEF\xBB\xBF"
       "alpha\r\nключ=2\nomega",
       "ключ=1", "ключ=2"},
      {"UTF-16 LE", le("alpha\r\nключ=1\r\nomega"), le("alpha\r\nключ=2\r\nomega"), "ключ=1",
       "ключ=2"},
      {"UTF-16 BE", be("alpha\nключ=1\nomega\n"), be("alpha\nключ=2\nomega\n"), "ключ=1", "ключ=2"},
      // Single-byte text (here Windows-1251) is taken byte for byte.
      {"single-byte", "alpha\n\xEA\xEB\xFE\xF7=1\nomega", "alpha\n\xEA\xEB\xFE\xF7=2\nomega",
       "\xEA\xEB\xFE\xF7=1", "\xEA\xEB\xFE\xF7=2"},
      {"UTF-8 without a mark", "alpha\rключ=1\rомега", "alpha\rключ=2\rомега", "ключ=1", "ключ=2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    WriteGameFile("data/text.txt", c.file);
    Install(TextInstaller({{5, Strings({{1, 0, "data\\text.txt", c.search, c.replace, 1}})}}));
    EXPECT_EQ(GameFile("data/text.txt"), c.expected);
    Uninstall();
    // The uninstall gives back the original bytes, mark included.
    EXPECT_EQ(GameFile("data/text.txt"), c.file);
  }
}

// Passes everything on, and calls `seen` before a file whose path ends with
// `name` is created.
class CreateWatch : public ForwardingFileSystem {
public:
  CreateWatch(FileSystem &inner, std::string name, std::function<void()> seen)
      : ForwardingFileSystem(inner), name_(std::move(name)), seen_(std::move(seen)) {}

  // Calls seen_ just before the file is created, so the callback sees the disk as it was before
  // that write.
  std::unique_ptr<File> Create(const std::string &path, ShareMode share) override {
    if (path.ends_with(name_))
      seen_();
    return inner_.Create(path, share);
  }

private:
  std::string name_;
  std::function<void()> seen_;
};

TEST_F(StringEdit, ARecordThatChangesItsFileWritesItsUndoRecordBeforeTheFile) {
  ResetGame();
  const std::string before = CrLf({"IMG DATA\\GTA3.IMG", "end"});
  WriteGameFile("data/gta.dat", before);
  WriteGameFile("data/empty.txt", "");
  const std::string installer = TextInstaller({
      {5, Strings({
              {1, 0, "data\\gta.dat", "IMG DATA\\GTA3.IMG", "IMG DATA\\GTA3.IMG ; kept", 1},
              {2, 2, "data\\gta.dat", "nowhere", "IMG DATA\\X.IMG", 1},
              {1, 9, "data\\gta.dat", "", "refused: no search text", 1},
          })},
      {5,
       Strings({{1, 1, "data\\empty.txt", "x", "y", 1}, {1, 1, "data\\gta.dat", "end", "y", 1}})},
  });
  // The uninstaller as it stands each time gta.dat is about to be written.
  std::vector<std::string> journal;
  // Watches the file written for gta.dat under EditSuffix, and snapshots the uninstaller file each
  // time one is about to be created.
  CreateWatch watch(files, std::string("gta.dat") + TextEditAction::EditSuffix,
                    [&] { journal.push_back(dir.ReadFile("game/Fennwick/Uninstall mod.run")); });
  Install(installer, watch, {});
  EXPECT_EQ(GameFile("data/gta.dat"), CrLf({"IMG DATA\\GTA3.IMG ; kept", "end"}));
  EXPECT_EQ(GameFile("data/empty.txt"), "");

  const auto blocks = Blocks(UninstallerPath());
  // Only the first record of the first step matches. The "nowhere" search finds nothing, an empty
  // search text is refused, and the empty file ends the second step before its gta.dat record
  // runs.
  ASSERT_EQ(blocks.size(), 1u) << "a record that matches nothing writes no undo record";
  const Restore restore = RestoreOf(blocks[0]);
  EXPECT_EQ(restore.path, "data\\gta.dat");
  ASSERT_EQ(restore.hunks.size(), 1u);
  EXPECT_EQ(restore.hunks[0].position, 0u);
  EXPECT_EQ(restore.hunks[0].after, Lines{"IMG DATA\\GTA3.IMG ; kept\r\n"});
  EXPECT_EQ(restore.hunks[0].before, Lines{"IMG DATA\\GTA3.IMG\r\n"});
  ASSERT_EQ(journal.size(), 1u) << "the file is written once, by the record that changed it";
  // The block found in the final uninstaller already sits in the snapshot taken just before
  // gta.dat was written.
  EXPECT_NE(journal[0].find(std::string("N\x08\0\0\0", 5) + blocks[0].body), std::string::npos)
      << "its undo record is in the uninstaller first";

  Uninstall();
  EXPECT_EQ(GameFile("data/gta.dat"), before);
}

TEST_F(StringEdit, ManualModeNotesEachEditForTheReadme) {
  // Fields: search type, replace type, path, search text, replace text and the line-insert flag.
  // The readme wording below shows that search type 0 reads "begins with", 1 "completely
  // coincides" and 2 "contains".
  const std::string installer =
      TextInstaller({{5, Strings({
                             {0, 2, "data\\gta.dat", "IMG DATA\\", "IMG DATA\\BRAVURA.IMG", 1},
                             {2, 0, "data\\x.txt", "old", "new", 0},
                             {7, 7, "data\\y.txt", "a", "b", 0},
                             {1, 3, "data\\z.txt", "gone", "", 1},
                             {1, 1, "data\\w.txt", "w", "v", 1},
                         })}});
  struct Case {
    std::string language;
    Lines section;
  };
  const std::string separator(61, '-');
  // The fourth edit has no replace text and is left out; the third names
  // neither kind.
  const Case cases[] = {
      {"EN",
       {"1) Editing text files:", "Make changes to text files ", "in the file - data\\gta.dat",
        "Find the line, which", "begins with: IMG DATA\\ and ",
        "insert after this line: IMG DATA\\BRAVURA.IMG", "in the file - data\\x.txt",
        "Find the line, which", "contains: old and ", "replace it with: new",
        "in the file - data\\y.txt", "Find the line, which", "in the file - data\\w.txt",
        "Find the line, which", "completely coincides with the line: w and ",
        "insert till this line: v", separator}},
      {"RU",
       {"1) Редактирование текстовых файлов:", "Внесите изменения в текстовые файлы:",
        "В файле - data\\gta.dat", "Найдите строку, которая", "начинается с: IMG DATA\\ и ",
        "вставьте после этой строки: IMG DATA\\BRAVURA.IMG", "В файле - data\\x.txt",
        "Найдите строку, которая", "содержит: old и ", "замените её на: new",
        "В файле - data\\y.txt", "Найдите строку, которая", "В файле - data\\w.txt",
        "Найдите строку, которая", "полностью совпадает со строкой: w и ",
        "вставьте до этой строки: v", separator}},
      {"DE",
       {"1) Bearbeiten von Textdateien:", "Nehmen Sie Aenderungen an Textdateien",
        "in der Datei - data\\gta.dat", "Suchen Sie die Zeile, die", "beginnt mit IMG DATA\\ und ",
        "fuegen Sie nach dieser Zeile ein: IMG DATA\\BRAVURA.IMG", "in der Datei - data\\x.txt",
        "Suchen Sie die Zeile, die", "enthaelt: old und ", "ersetzen Sie sie mit: new",
        "in der Datei - data\\y.txt", "Suchen Sie die Zeile, die", "in der Datei - data\\w.txt",
        "Suchen Sie die Zeile, die", "vollstaendig deckt sich mit der Linie: w und ",
        "fuegen Sie bis diese Zeile ein: v", separator}},
      {"FR", {"1) ", "", " - data\\gta.dat", "", " IMG DATA\\  ", " IMG DATA\\BRAVURA.IMG"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.language);
    ResetGame();
    RunOptions options;
    options.autoInstall = false;
    options.language = c.language;
    Install(installer, files, options, {}, [](TVxActionManager &manager) {
      const TNbMemIniFile &notes = manager.ManualSteps;
      EXPECT_EQ(notes.ReadString("ALL", "N5", ""), "N5");
      // All five records are counted and numbered from 1, including the one left out of the
      // readme. The line-insert flag is stored as "-1" when set and "0" when not.
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "STRINGS", ""), "5");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "SEARCH_STRING1", ""), "IMG DATA\\");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "REPLASE_STRING2", ""), "new");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "PATH3", ""), "data\\y.txt");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "SERCH_TYPE3", ""), "7");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "REPLASE_TYPE4", ""), "3");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "INSERTING_STRING1", ""), "-1");
      EXPECT_EQ(notes.ReadString("IMG_STRINGS", "INSERTING_STRING2", ""), "0");
    });
    const std::string readme = GameFile("mod/readme.txt");
    const size_t at = readme.find(c.section[0] + "\r\n");
    ASSERT_NE(at, std::string::npos) << readme;
    EXPECT_EQ(readme.substr(at, CrLf(c.section).size()), CrLf(c.section));
  }
}

} // namespace
} // namespace kindrel
