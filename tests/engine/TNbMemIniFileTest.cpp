/*
 * Tests TNbMemIniFile, an in-memory ini store that parses text from a string, a memory block, a
 * stream, a list of lines or a file, and looks up section and key names by hash. The parsing tests
 * fix the dialect: the last duplicate section and key win, and names compare without regard to
 * case, including Cyrillic and Latin-1. Names and values are trimmed, and comments and lines
 * before any section are dropped. Operation tests cover writes, existence checks, the hash and hex
 * binary values. File tests cover byte-order marks, the encoding kept for saving, UpdateFile and
 * the default data.ini store.
 */
#include "engine/TNbMemIniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// A store filled from text, with no file behind it.
struct ParsedStore {
  explicit ParsedStore(std::string_view text) { ini.SetDataString(text); }
  // Members are initialised before the constructor body runs, so SetDataString always acts on a
  // built store.
  TNbMemIniFile ini{""};
};

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
  // mkdtemp fills in XXXXXX in place. If it fails, the test records a failure but carries on with
  // the pattern as the path.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kindrel-ini-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  // The error_code overload keeps remove_all from throwing inside a destructor.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string &name) const { return (path_ / name).string(); }
  const std::filesystem::path &Path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Binary mode writes the bytes exactly, with no line-end translation.
void WriteBytes(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// UTF-16 bytes of text given as code units, with an optional mark in front.
Bytes Utf16(std::u16string_view units, bool bigEndian, bool withMark) {
  // Each code unit becomes two bytes, high byte first for big-endian: 'A' (0x0041) gives 00 41
  // big-endian and 41 00 little-endian. The mark is FE FF or FF FE to match.
  Bytes out;
  if (withMark)
    out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
  for (char16_t u : units) {
    out.push_back(uint8_t(bigEndian ? u >> 8 : u & 0xFF));
    out.push_back(uint8_t(bigEndian ? u & 0xFF : u >> 8));
  }
  return out;
}

// ---------------------------------------------------------------- parsing

struct LookupCase {
  const char *what;
  const char *text;
  const char *section;
  const char *name;
  const char *expected; // "<default>" when the lookup must miss
};

// Each case parses into a fresh store and looks up one name, with "<default>" as the fallback so
// that a miss can be told apart from an empty value. A lone "[" does not start a section, so k=1
// stays in S. Only the last [S] is searched, which is why j is hidden. Control bytes such as 0x01
// and 0x7F are trimmed like blanks.
TEST(TNbMemIniFileParse, LookupsFollowTheDialect) {
  const LookupCase cases[] = {
      {"line before any section is dropped", "a=1\n[S]\nx = 2", "S", "a", "<default>"},
      {"names ignore letter case, value trimmed", "a=1\n[S]\nx = 2", "s", "X", "2"},
      {"duplicate sections: the last wins", "[S]\nk=1\n[S]\nk=2", "S", "k", "2"},
      {"the last section hides an earlier key", "[S]\nk=1\nj=5\n[S]\nk=2", "S", "j", "<default>"},
      {"duplicate keys: the last wins", "[S]\nk=1\nk=2\nk=3", "S", "k", "3"},
      {"duplicate keys in other case", "[S]\nKEY=1\nkey=2", "S", "Key", "2"},
      {"comment line is skipped", "[S]\n;k=1", "S", ";k", "<default>"},
      {"comment after blanks is skipped", "[S]\n  ;k=1", "S", ";k", "<default>"},
      {"bare line is no key", "[S]\n#k", "S", "#k", "<default>"},
      {"hash line with = is a key", "[S]\n#k=1", "S", "#k", "1"},
      {"name= stores an empty value", "[S]\nname=", "S", "name", ""},
      {"blanks inside brackets trimmed", "[ Model list ]\nm=1", "Model list", "m", "1"},
      {"value keeps later =", "[S]\nk = a=b ", "S", "k", "a=b"},
      {"value keeps inner blanks and case", "[S]\nk=  Hello  World ", "S", "k", "Hello  World"},
      {"tabs and control chars trimmed", "\t[S]\x01\n\tk\t=\tv\x02\x7F", "S", "k", "v"},
      {"sections keep their own keys", "[A]\nk=1\n[B]\nj=2", "B", "k", "<default>"},
      {"missing section", "[A]\nk=1", "B", "k", "<default>"},
      {"empty section name", "[]\nk=1", "", "k", "1"},
      {"lone [ is no header", "[S]\n[\nk=1", "S", "k", "1"},
      {"CR, LF and CR LF all break lines", "[S]\rk=1\nj=2\r\nl=3", "S", "j", "2"},
      {"Cyrillic names ignore case", "[Раздел]\nКлюч=Значение", "РАЗДЕЛ", "ключ", "Значение"},
      {"Cyrillic ё and ў", "[S]\nёжік=1\nўсё=2", "S", "ЁЖІК", "1"},
      {"Latin-1 names ignore case", "[Été]\nÄrger=1", "ÉTÉ", "ärger", "1"},
      {"raw ANSI bytes pass through", "[\xC4]\nk\xE4=\xF6", "\xC4", "k\xE4", "\xF6"},
  };
  for (const LookupCase &c : cases) {
    ParsedStore store(c.text);
    EXPECT_EQ(store.ini.ReadString(c.section, c.name, "<default>"), c.expected) << c.what;
  }
}

TEST(TNbMemIniFileParse, ListsKeepOrderDuplicatesAndBareLines) {
  ParsedStore store("junk\n[S]\nk = 1\n#note\nempty=\n;comment\n\n[T]\n[S]\nk=2\nbare line \n"
                    "k=3\n");
  // Starting with "stale" shows that each list call replaces the list's contents instead of
  // appending to them.
  Lines list{"stale"};
  store.ini.ReadSections(list);
  EXPECT_EQ(list, (Lines{"S", "T", "S"}));

  list = {"stale"};
  // Only the last [S] is listed: the duplicate k appears twice, and the bare line gives an empty
  // name.
  store.ini.ReadSection("s", list);
  EXPECT_EQ(list, (Lines{"k", "", "k"})) << "only the last S, bare line as empty name";
  // Each line appears as name=value, and the bare line appears as its trimmed text.
  store.ini.ReadSectionValues("S", list);
  EXPECT_EQ(list, (Lines{"k=2", "bare line", "k=3"}));

  store.ini.ReadSection("missing", list);
  EXPECT_TRUE(list.empty());
  store.ini.ReadSectionValues("missing", list);
  EXPECT_TRUE(list.empty());

  // GetStrings rebuilds text from the parsed store. The junk line, the comment and the blank line
  // are gone, names and values are trimmed, "#note" is kept as a bare line, and every section is
  // followed by an empty line, including [T], which has no lines.
  store.ini.GetStrings(list);
  EXPECT_EQ(list, (Lines{"[S]", "k=1", "#note", "empty=", "", "[T]", "", "[S]", "k=2", "bare line",
                         "k=3", ""}));
}

TEST(TNbMemIniFileParse, EveryEntryPointEmptiesTheStoreFirst) {
  TNbMemIniFile ini("");
  ini.SetDataString("[Old]\nk=1");
  // SetStrings replaces [Old] and parses the lines as given: x=0 before any section is dropped,
  // and the blanks around the header and the key are trimmed.
  ini.SetStrings({"x=0", " [New] ", "  k = 2  "});
  Lines list;
  ini.GetStrings(list);
  EXPECT_EQ(list, (Lines{"[New]", "k=2", ""}));

  const std::string memory = "[Mem]\r\nm=3";
  ini.SetDataMemory(memory.data(), memory.size());
  ini.GetStrings(list);
  EXPECT_EQ(list, (Lines{"[Mem]", "m=3", ""}));

  // An empty list leaves the store empty, so GetStrings gives no lines, not even a blank one.
  ini.SetStrings({});
  ini.GetStrings(list);
  EXPECT_TRUE(list.empty());
}

// The write leaves the position at the end, yet loading still parses from byte 0. Afterwards the
// position is text.size(), the same as before the load.
TEST(TNbMemIniFileParse, StreamIsReadFromItsStart) {
  TMemoryStream stream;
  const std::string text = "[S]\nk=v";
  stream.Write(text.data(), text.size()); // position now at the end
  TNbMemIniFile ini("");
  ini.SetDataStream(stream);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
  EXPECT_EQ(stream.Position(), text.size());
}

// Each encoding is loaded twice, through memory and through a stream, with names in different
// letter case, and both loads must decode to the same UTF-8 value.
TEST(TNbMemIniFileParse, MemoryAndStreamHonourByteOrderMarks) {
  const std::u16string text = u"[Секция]\r\nключ=Wert ä";
  struct Case {
    const char *what;
    Bytes bytes;
  } cases[] = {
      {"UTF-8",
       [] {
         Bytes b{0xEF, 0xBB, 0xBF};
         const std::string t = "[Секция]\r\nключ=Wert ä";
         b.insert(b.end(), t.begin(), t.end());
         return b;
       }()},
      {"UTF-16 LE", Utf16(text, false, true)},
      {"UTF-16 BE", Utf16(text, true, true)},
  };
  for (const Case &c : cases) {
    TNbMemIniFile ini("");
    ini.SetDataMemory(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ini.ReadString("СЕКЦИЯ", "КЛЮЧ", "<default>"), "Wert ä") << c.what;

    TMemoryStream stream;
    stream.Write(c.bytes.data(), c.bytes.size());
    // Emptying the store first means the second lookup can succeed only through the stream load.
    ini.SetStrings({});
    ini.SetDataStream(stream);
    EXPECT_EQ(ini.ReadString("секция", "ключ", "<default>"), "Wert ä") << c.what;
  }
}

// ---------------------------------------------------------------- operations

TEST(TNbMemIniFileOperations, ValueAndSectionExistence) {
  // SectionExists is true only when the last section of that name has lines. ValueExists needs a
  // line with "=", so "#bare" is not a value, but "name=" is.
  ParsedStore store("[Empty]\n[Full]\nname=\n#bare\n[Dup]\nk=1\n[Dup]\n");
  EXPECT_TRUE(store.ini.ValueExists("Full", "NAME")) << "an empty value still exists";
  EXPECT_FALSE(store.ini.ValueExists("Full", "value"));
  EXPECT_FALSE(store.ini.ValueExists("Full", "#bare"));
  EXPECT_FALSE(store.ini.ValueExists("Missing", "name"));
  EXPECT_TRUE(store.ini.SectionExists("full"));
  EXPECT_FALSE(store.ini.SectionExists("Empty")) << "a section without lines counts as missing";
  EXPECT_FALSE(store.ini.SectionExists("Dup")) << "the last Dup has no lines";
  EXPECT_FALSE(store.ini.ValueExists("Dup", "k"));
  EXPECT_FALSE(store.ini.SectionExists("Missing"));
}

// WriteString replaces the last matching key inside the last [S] and writes the name as passed
// ("K"). New keys go at the end of that last [S], new sections go at the end of the store, and the
// first [S] is left untouched.
TEST(TNbMemIniFileOperations, WriteStringReplacesTheLastMatchOrAppends) {
  ParsedStore store("[S]\nk=1\nother=x\nk=2\n[T]\nt=1\n[S]\nk=3\nj=4\n");
  Lines list;
  // Reads first, so the indexes exist before the changes below.
  ASSERT_EQ(store.ini.ReadString("S", "k", ""), "3");

  EXPECT_TRUE(store.ini.WriteString("s", "K", "new"));
  EXPECT_EQ(store.ini.ReadString("S", "k", ""), "new");
  // The value's blanks are stored as given, although parsing trims values read from text.
  store.ini.WriteString("S", "added", " spaced ");
  EXPECT_EQ(store.ini.ReadString("S", "ADDED", ""), " spaced ") << "values are not trimmed";
  store.ini.WriteString("U", "u", "1");
  EXPECT_EQ(store.ini.ReadString("u", "U", ""), "1");
  store.ini.WriteString("T", "t", "2");

  store.ini.GetStrings(list);
  EXPECT_EQ(list, (Lines{"[S]", "k=1", "other=x", "k=2", "", "[T]", "t=2", "", "[S]", "K=new",
                         "j=4", "added= spaced ", "", "[U]", "u=1", ""}));
}

// A section made by WriteString must be found by later writes in any letter case, so the third
// write updates A instead of appending a second A.
TEST(TNbMemIniFileOperations, WriteStringIntoNewSectionIsFoundAfterDuplicates) {
  TNbMemIniFile ini("");
  ini.WriteString("A", "k", "1");
  ini.WriteString("B", "k", "2");
  ini.WriteString("a", "k", "3"); // finds A again, no new section
  Lines list;
  ini.ReadSections(list);
  EXPECT_EQ(list, (Lines{"A", "B"}));
  EXPECT_EQ(ini.ReadString("A", "k", ""), "3");
  EXPECT_EQ(ini.ReadString("B", "k", ""), "2");
}

TEST(TNbMemIniFileOperations, NamesInOneBucketStayApart) {
  // "AB" hashes to 0x146 and "F" to 0x46: both land in bucket 0x46.
  ASSERT_EQ(TNbMemIniFile::Hash(u"AB") % TNbMemIniFile::BucketCount,
            TNbMemIniFile::Hash(u"F") % TNbMemIniFile::BucketCount);
  // Each name appears in both sections, so lookups must compare the names themselves, not just the
  // bucket, and keep the sections apart.
  ParsedStore store("[AB]\nF=1\nAB=2\n[F]\nAB=3\nF=4\n");
  EXPECT_EQ(store.ini.ReadString("AB", "F", ""), "1");
  EXPECT_EQ(store.ini.ReadString("AB", "AB", ""), "2");
  EXPECT_EQ(store.ini.ReadString("F", "AB", ""), "3");
  EXPECT_EQ(store.ini.ReadString("F", "F", ""), "4");
  // FA is absent, so a miss inside a shared bucket returns the default.
  EXPECT_EQ(store.ini.ReadString("F", "FA", "none"), "none");
}

// Each UTF-16 unit is folded in by shifting the running value left by 2 and xoring in the unit:
// "AB" gives (0x41 << 2) ^ 0x42 = 0x104 ^ 0x42 = 0x146.
TEST(TNbMemIniFileOperations, HashRotatesOverUtf16Units) {
  struct Case {
    std::u16string units;
    uint32_t expected;
  } cases[] = {
      {u"", 0},
      {u"A", 0x41},
      {u"AB", (0x41u << 2) ^ 0x42u},
      {u"ABC", (((0x41u << 2) ^ 0x42u) << 2) ^ 0x43u},
      {u"\U0001F600", (0xD83Du << 2) ^ 0xDE00u}, // a surrogate pair is two units
      // Long enough for the high bits to rotate round into the low ones.
      {u"MOD_DESCRIPTION", 0xBAD384E7u},
      {u"ABCDEFGHIJKLMNOPQRST", 0x6396C944u},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TNbMemIniFile::Hash(c.units), c.expected);
  // Hashing UTF-8 input gives the same value as hashing the same text as UTF-16 units.
  EXPECT_EQ(TNbMemIniFile::Hash("\xF0\x9F\x98\x80"), TNbMemIniFile::Hash(u"\U0001F600"));
  EXPECT_EQ(TNbMemIniFile::Hash("ПРИВЕТ"), TNbMemIniFile::Hash(u"ПРИВЕТ"));
}

// Only the bytes from position 1 are stored, and the position stays at 1. ReadBinaryStream then
// returns the count 2 and leaves the reading stream at position 0.
TEST(TNbMemIniFileOperations, BinaryValuesRoundTrip) {
  TNbMemIniFile ini("");
  TMemoryStream out;
  const uint8_t bytes[] = {0x7F, 0x01, 0xAB};
  out.Write(bytes, sizeof bytes);
  out.SetPosition(1);
  ASSERT_TRUE(ini.WriteBinaryStream("S", "bin", out));
  EXPECT_EQ(ini.ReadString("S", "bin", ""), "01AB") << "from the position, upper-case digits";
  EXPECT_EQ(out.Position(), 1u);

  TMemoryStream in;
  EXPECT_EQ(ini.ReadBinaryStream("S", "bin", in), 2u);
  EXPECT_EQ(in.Bytes(), (Bytes{0x01, 0xAB}));
  EXPECT_EQ(in.Position(), 0u);

  // Position 3 is the end, so an empty value is stored: the key exists, reads as empty and decodes
  // to nothing, and the stream keeps its earlier bytes.
  out.SetPosition(3);
  ini.WriteBinaryStream("S", "none", out);
  EXPECT_TRUE(ini.ValueExists("S", "none"));
  EXPECT_EQ(ini.ReadString("S", "none", "<default>"), "");
  EXPECT_EQ(ini.ReadBinaryStream("S", "none", in), 0u);
  EXPECT_EQ(ini.ReadBinaryStream("S", "missing", in), 0u);
  EXPECT_EQ(in.Bytes(), (Bytes{0x01, 0xAB})) << "nothing written for empty values";
}

// Decoded bytes are written at the position, overwriting and growing the stream, and lower-case
// hex is accepted. The result counts the bytes from the position to the stream's end after
// writing: "01" at position 1 in a 4-byte stream replaces one byte, and 3 bytes lie from there to
// the end. Decoding stops at the first pair that is not hex, an odd last digit is ignored, and the
// position is always restored.
TEST(TNbMemIniFileOperations, ReadBinaryStreamWritesAtThePosition) {
  struct Case {
    const char *what;
    const char *value;
    Bytes before;
    size_t position;
    Bytes after;
    size_t count;
  } cases[] = {
      {"overwrites and grows", "01ab", {0x10, 0x20}, 1, {0x10, 0x01, 0xAB}, 2},
      {"bytes after the new ones count",
       "01",
       {0x10, 0x20, 0x30, 0x40},
       1,
       {0x10, 0x01, 0x30, 0x40},
       3},
      {"stops at a non-hex pair", "01ZZAB", {}, 0, {0x01}, 1},
      {"odd last digit ignored", "01A", {}, 0, {0x01}, 1},
      {"nothing decodable", "Z1", {0x10}, 1, {0x10}, 0},
  };
  for (const Case &c : cases) {
    TNbMemIniFile ini("");
    ini.WriteString("S", "v", c.value);
    TMemoryStream stream;
    stream.Write(c.before.data(), c.before.size());
    stream.SetPosition(c.position);
    EXPECT_EQ(ini.ReadBinaryStream("S", "v", stream), c.count) << c.what;
    EXPECT_EQ(stream.Bytes(), c.after) << c.what;
    EXPECT_EQ(stream.Position(), c.position) << c.what;
  }
}

// ---------------------------------------------------------------- files

TEST(TNbMemIniFileFiles, LoadsEachByteOrderMark) {
  ScratchFolder folder;
  // The text has junk before the section and mixes CR LF, LF and CR line ends, and every case must
  // parse to the same lines.
  const std::u16string units = u"junk\r\n[Секция]\r\nключ = Wert ä\nx=1\r";
  const std::string utf8 = "junk\r\n[Секция]\r\nключ = Wert ä\nx=1\r";
  Bytes withUtf8Mark{0xEF, 0xBB, 0xBF};
  withUtf8Mark.insert(withUtf8Mark.end(), utf8.begin(), utf8.end());
  struct Case {
    const char *what;
    Bytes bytes;
    TextEncoding given;
    TextEncoding kept;
  } cases[] = {
      {"UTF-8 mark", withUtf8Mark, TextEncoding::None, TextEncoding::Utf8},
      {"UTF-16 LE mark", Utf16(units, false, true), TextEncoding::None, TextEncoding::Utf16LE},
      {"UTF-16 BE mark", Utf16(units, true, true), TextEncoding::None, TextEncoding::Utf16BE},
      {"no mark", ToBytes(utf8), TextEncoding::None, TextEncoding::None},
      {"given UTF-16 LE, no mark", Utf16(units, false, false), TextEncoding::Utf16LE,
       TextEncoding::Utf16LE},
      {"given UTF-16 BE, own mark skipped", Utf16(units, true, true), TextEncoding::Utf16BE,
       TextEncoding::Utf16BE},
      {"given UTF-8, own mark skipped", withUtf8Mark, TextEncoding::Utf8, TextEncoding::Utf8},
  };
  // With None given, a mark chooses the encoding that is kept, and with no mark the encoding stays
  // None. A given encoding is kept, and its own mark is skipped instead of being read as text.
  for (const Case &c : cases) {
    const std::string path = folder.File("load.ini");
    WriteBytes(path, c.bytes);
    TNbMemIniFile ini(path, c.given);
    EXPECT_EQ(ini.Encoding(), c.kept) << c.what;
    Lines list;
    ini.GetStrings(list);
    EXPECT_EQ(list, (Lines{"[Секция]", "ключ=Wert ä", "x=1", ""})) << c.what;
  }
}

TEST(TNbMemIniFileFiles, AnsiBytesAreKeptAsTheyAre) {
  ScratchFolder folder;
  const std::string path = folder.File("ansi.ini");
  // cp1251 "Привет" would be CF F0 E8 E2 E5 F2: not UTF-8, kept byte for byte.
  WriteBytes(path, ToBytes("[S]\r\nk=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"));
  TNbMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "\xCF\xF0\xE8\xE2\xE5\xF2");
  // The bytes are written back unchanged, followed by the empty line that GetStrings also shows
  // after each section.
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadBytes(path), ToBytes("[S]\r\nk=\xCF\xF0\xE8\xE2\xE5\xF2\r\n\r\n"));
}

TEST(TNbMemIniFileFiles, MissingFileGivesAnEmptyStore) {
  ScratchFolder folder;
  TNbMemIniFile ini(folder.File("absent.ini"));
  Lines list{"stale"};
  ini.GetStrings(list);
  // A missing file yields an empty store, and the "stale" entry shows the list was still cleared.
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.File("absent.ini"))) << "loading never creates";
}

TEST(TNbMemIniFileFiles, UpdateFileWritesEachEncodingAndReadsBack) {
  ScratchFolder folder;
  const std::string text = "[Раздел]\r\nключ=значение\r\n\r\n[S]\r\nbare\r\n\r\n";
  Bytes utf8Marked{0xEF, 0xBB, 0xBF};
  utf8Marked.insert(utf8Marked.end(), text.begin(), text.end());
  struct Case {
    const char *what;
    TextEncoding encoding;
    Bytes expected;
  } cases[] = {
      {"none", TextEncoding::None, ToBytes(text)},
      {"UTF-8", TextEncoding::Utf8, utf8Marked},
      {"UTF-16 LE", TextEncoding::Utf16LE,
       Utf16(u"[Раздел]\r\nключ=значение\r\n\r\n[S]\r\nbare\r\n\r\n", false, true)},
      {"UTF-16 BE", TextEncoding::Utf16BE,
       Utf16(u"[Раздел]\r\nключ=значение\r\n\r\n[S]\r\nbare\r\n\r\n", true, true)},
  };
  // Utf8 and both UTF-16 encodings write their mark, while None writes none. Reloading without a
  // given encoding finds that mark, so Encoding() matches what was written, and None stays None.
  for (const Case &c : cases) {
    const std::string path = folder.File("out.ini");
    // The constructor loads any existing file, so removing it keeps the previous case's output
    // from being parsed.
    std::filesystem::remove(path);
    {
      // Closing the scope ends the store before its bytes are read back.
      TNbMemIniFile ini(path, c.encoding);
      ini.SetDataString("[Раздел]\nключ=значение\n[S]\nbare");
      ASSERT_TRUE(ini.UpdateFile()) << c.what;
    }
    EXPECT_EQ(ReadBytes(path), c.expected) << c.what;

    TNbMemIniFile again(path);
    EXPECT_EQ(again.Encoding(), c.encoding) << c.what;
    EXPECT_EQ(again.ReadString("раздел", "КЛЮЧ", ""), "значение") << c.what;
  }
}

// UpdateFile does not create missing folders, so the write fails.
TEST(TNbMemIniFileFiles, UpdateFileReportsAFolderThatDoesNotExist) {
  ScratchFolder folder;
  TNbMemIniFile ini(folder.File("no/such/folder/x.ini"));
  ini.WriteString("S", "k", "v");
  EXPECT_FALSE(ini.UpdateFile());
}

TEST(TNbMemIniFileFiles, DefaultStoreUsesDataIniInTheCurrentFolder) {
  ScratchFolder folder;
  WriteBytes(folder.File("data.ini"), ToBytes("[S]\r\nk=from data.ini\r\n"));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The default store's name "data.ini" is relative, so it is loaded from the current folder at
  // construction.
  std::filesystem::current_path(folder.Path());
  {
    TNbMemIniFile ini;
    EXPECT_EQ(ini.FileName(), "data.ini");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "from data.ini");
  }
  // The current folder is shared by the whole process, so it is restored for the tests that
  // follow.
  std::filesystem::current_path(previous);
}

} // namespace
} // namespace kindrel
