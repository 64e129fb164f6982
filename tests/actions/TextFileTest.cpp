// The line model under the text edits: a file taken apart and put together
// byte for byte, edits that change only what they edit, and hunks that put
// the former lines back.
#include "actions/text/TextFile.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;
using Edit = TextFile::LineEdit;
constexpr size_t NoLine = TextFile::NoLine;

std::string Utf16(const std::string &utf8, TextEncoding encoding) {
  const std::vector<uint8_t> bom = TextCodec::ByteOrderMark(encoding);
  const std::vector<uint8_t> text = TextCodec::Encode(utf8, encoding);
  return std::string(bom.begin(), bom.end()) + std::string(text.begin(), text.end());
}

TextFile Loaded(const std::string &bytes, Lines *texts = nullptr) {
  TextFile file;
  const Lines read = file.Load(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  if (texts)
    *texts = read;
  return file;
}

std::string Hex(const std::string &bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X ", c);
    out += two;
  }
  return out;
}

TEST(TextFile, LoadingAndWritingBackKeepsEveryByte) {
  struct Case {
    std::string name, bytes;
    Lines texts;
    bool text = true;
  };
  const char lone[] = "\xFF\xFE"
                      "a\x00\x00\xD8\r\x00\n\x00"
                      "b\x00\x10\xDC"; // lone high and low surrogates
  const Case cases[] = {
      {"every kind of line end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"last line ends", "a\r\n", {"a"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"CR LF split across lines", "a\r\r\n\nb", {"a", "", "", "b"}},
      {"tabs and blanks stay", " \ta \t\r\n", {" \ta \t"}},
      {"single-byte letters", "\xEA\xEB\xFE\xF7=1\n", {"\xEA\xEB\xFE\xF7=1"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBFключ\r\nb", {"ключ", "b"}},
      {"UTF-16 LE with an odd last byte", Utf16("a\r\nж", TextEncoding::Utf16LE) + "x", {"a", "ж"}},
      {"UTF-16 BE", Utf16("a\rb\n", TextEncoding::Utf16BE), {"a", "b"}},
      {"UTF-16 with lone surrogates",
       std::string(lone, sizeof lone - 1),
       {"a\xED\xA0\x80", "b\xED\xB0\x90"}},
      {"only a mark", "\xFF\xFE", {}},
      {"nothing", "", {}},
      {"an archive",
       std::string("VER2\x01\x00\x00\x00OCEANIC\r\n", 17),
       {std::string("VER2\x01\x00\x00\x00OCEANIC", 15)},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Lines texts;
    const TextFile file = Loaded(c.bytes, &texts);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(file.LineCount(), c.texts.size());
    EXPECT_EQ(file.IsText(), c.text);
    EXPECT_EQ(Hex(file.Bytes()), Hex(c.bytes));
    // A line's text alone reads as the whole load gave it.
    for (size_t i = 0; i < file.LineCount() && i < texts.size(); ++i)
      EXPECT_EQ(file.Text(i), texts[i]) << i;
  }
}

// A file loaded over another one, into the texts of the one before, reads
// exactly as when loaded fresh: nothing of the former file is left over,
// whether it had more lines, fewer, longer or another encoding.
TEST(TextFile, LoadingOverAnotherFileLeavesNothingOfIt) {
  const std::string files[] = {
      "long first line\r\nsecond\r\nthird\r\n",
      "a\nb",
      "",
      "x\r\r\n\ny\rz",
      Utf16("ж\r\nline two\n", TextEncoding::Utf16LE) + "x",
      "\xEF\xBB\xBFmark\r\n",
      std::string("VER2\x01\x00OCEANIC\r\n", 15),
      "one line without an end",
  };
  for (const std::string &before : files) {
    for (const std::string &after : files) {
      SCOPED_TRACE(Hex(before) + "then " + Hex(after));
      Lines freshTexts;
      const TextFile fresh = Loaded(after, &freshTexts);
      TextFile file;
      Lines texts;
      file.Load(reinterpret_cast<const uint8_t *>(before.data()), before.size(), texts);
      file.Load(reinterpret_cast<const uint8_t *>(after.data()), after.size(), texts);
      EXPECT_EQ(texts, freshTexts);
      EXPECT_EQ(file.LineCount(), fresh.LineCount());
      EXPECT_EQ(file.Encoding(), fresh.Encoding());
      EXPECT_EQ(file.IsText(), fresh.IsText());
      EXPECT_EQ(Hex(file.Bytes()), Hex(after));
    }
  }
}

TEST(TextFile, EditsChangeOnlyTheirLinesAndTheirHunksUndoThem) {
  struct Case {
    std::string name, bytes;
    std::vector<Edit> edits;
    std::string edited;
    std::vector<TextFile::Hunk> hunks;
  };
  const auto le = [](const std::string &utf8) { return Utf16(utf8, TextEncoding::Utf16LE); };
  const auto units = [](const std::string &utf8) {
    const std::vector<uint8_t> bytes = TextCodec::Encode(utf8, TextEncoding::Utf16LE);
    return std::string(bytes.begin(), bytes.end());
  };
  const Case cases[] = {
      {"a replaced line keeps its own end",
       "a\r\nb\nc\r",
       {{1, {"B"}}},
       "a\r\nB\nc\r",
       {{1, {"B\n"}, {"b\n"}}}},
      {"an inserted line takes the first line end",
       "a\nb\r\nc",
       {{1, {"b", "X"}, 0}},
       "a\nb\r\nX\nc",
       {{2, {"X\n"}, {}}}},
      {"a line inserted after a last line without end becomes last",
       "a\r\nb",
       {{1, {"b", "X"}, 0}},
       "a\r\nb\r\nX",
       {{1, {"b\r\n", "X"}, {"b"}}}},
      {"a line inserted into a file without line ends takes CR LF",
       "a",
       {{0, {"X", "a"}, 1}},
       "X\r\na",
       {{0, {"X\r\n"}, {}}}},
      {"a deleted line is found by the line before it",
       "a\nb\nc\n",
       {{1, {}}},
       "a\nc\n",
       {{0, {"a\n"}, {"a\n", "b\n"}}}},
      {"a deleted first line by the line after it",
       "a\nb\n",
       {{0, {}}},
       "b\n",
       {{0, {"b\n"}, {"a\n", "b\n"}}}},
      {"deleting a last line without end takes the end of the new last line",
       "a\r\nb\r\nc",
       {{2, {}}},
       "a\r\nb",
       {{1, {"b"}, {"b\r\n", "c"}}}},
      {"clearing a last line without end leaves the end before it",
       "a\r\nb",
       {{1, {""}}},
       "a\r\n",
       {{0, {"a\r\n"}, {"a\r\n", "b"}}}},
      {"deleted neighbours form one hunk",
       "a\nb\nc\nd\n",
       {{1, {}}, {2, {}}},
       "a\nd\n",
       {{0, {"a\n"}, {"a\n", "b\n", "c\n"}}}},
      {"everything deleted", "a\nb", {{0, {}}, {1, {}}}, "", {{0, {}, {"a\n", "b"}}}},
      {"an insertion and the deletion after it form one hunk",
       "a\nb\nc\n",
       {{0, {"a", "X"}, 0}, {1, {}}},
       "a\nX\nc\n",
       {{1, {"X\n"}, {"b\n"}}}},
      {"lines given the same text keep a hunk each",
       "x1\nx2\nx3\n",
       {{0, {"y"}}, {1, {"y"}}, {2, {"y"}}},
       "y\ny\ny\n",
       {{0, {"y\n"}, {"x1\n"}}, {1, {"y\n"}, {"x2\n"}}, {2, {"y\n"}, {"x3\n"}}}},
      {"a lone CR and a lone LF brought together read as one line end",
       "a\rb\r\n\nc",
       {{1, {}}},
       "a\r\nc",
       {{0, {"a\r\n"}, {"a\r", "b\r\n", "\n"}}}},
      {"breaks inside a new text make lines",
       "a\r\nb\r\n",
       {{0, {"x\ny"}}},
       "x\ny\r\nb\r\n",
       {{0, {"x\n", "y\r\n"}, {"a\r\n"}}}},
      {"an odd last byte of UTF-16 stays last",
       le("a\r\nb") + "x",
       {{1, {"b", "c"}, 0}},
       le("a\r\nb\r\nc") + "x",
       {{1, {units("b\r\n"), units("c")}, {units("b")}}}},
      {"UTF-16 lines in their own bytes",
       le("a\r\nb"),
       {{1, {"b", "ж"}, 0}},
       le("a\r\nb\r\nж"),
       {{1, {units("b\r\n"), units("ж")}, {units("b")}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file = Loaded(c.bytes);
    bool changed = false;
    const std::vector<TextFile::Hunk> hunks = file.Apply(c.edits, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Hex(file.Bytes()), Hex(c.edited));
    ASSERT_EQ(hunks.size(), c.hunks.size());
    for (size_t i = 0; i < hunks.size(); ++i) {
      EXPECT_EQ(hunks[i].position, c.hunks[i].position) << i;
      EXPECT_EQ(hunks[i].after, c.hunks[i].after) << i;
      EXPECT_EQ(hunks[i].before, c.hunks[i].before) << i;
    }
    // Undone last to first, on the file as written and read again.
    TextFile again = Loaded(file.Bytes());
    for (auto hunk = hunks.rbegin(); hunk != hunks.rend(); ++hunk)
      EXPECT_TRUE(again.Restore(*hunk));
    EXPECT_EQ(Hex(again.Bytes()), Hex(c.bytes));
  }
}

TEST(TextFile, AnEditedUtf16LineKeepsTheUnitsOfWhatItKeeps) {
  // A line with lone surrogates and escapes that would read as UTF-8 if
  // they were written as their bytes.
  const char line[] = "\xFF\xFE"
                      "a\x00\x00\xD8\xC3\xDC\xA9\xDC\x10\xDC"
                      "\r\x00\n\x00";
  const std::string bytes(line, sizeof line - 1);
  Lines texts;
  TextFile file = Loaded(bytes, &texts);
  ASSERT_EQ(texts.size(), 1u);
  bool changed = false;
  file.Apply({{0, {"R" + texts[0]}}}, changed);
  EXPECT_EQ(Hex(file.Bytes()), Hex("\xFF\xFE" + std::string("R\x00", 2) + bytes.substr(2)));
}

TEST(TextFile, AnEditThatChangesNoByteIsNoChangeButKeepsItsLine) {
  TextFile file = Loaded("a\nb\n");
  bool changed = true;
  const auto hunks = file.Apply({{1, {"b"}}, {0, {"a"}, NoLine, false}}, changed);
  EXPECT_FALSE(changed);
  // The recorded line set as it was is a hunk that puts back itself.
  ASSERT_EQ(hunks.size(), 1u);
  EXPECT_EQ(hunks[0].position, 1u);
  EXPECT_EQ(hunks[0].after, std::vector<std::string>{"b\n"});
  EXPECT_EQ(hunks[0].before, std::vector<std::string>{"b\n"});
  EXPECT_EQ(file.Bytes(), "a\nb\n");
  // A change that is not recorded changes the file but leaves no hunk.
  EXPECT_TRUE(file.Apply({{0, {"A"}, NoLine, false}}, changed).empty());
  EXPECT_TRUE(changed);
  EXPECT_EQ(file.Bytes(), "A\nb\n");
}

TEST(TextFile, AMovedFileKeepsItsLinesAndTheLinesItsEditsMade) {
  // Lines view the bytes the file keeps: loaded ones, and short and long
  // ones made by edits and undos. None may go with the bytes it was loaded
  // from, nor with the object it was moved out of.
  const std::string longLine(100, 'x');
  TextFile file;
  {
    const std::string bytes = "a\r\nb\r\n" + longLine + "\r\nd";
    file.Load(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  }
  bool changed = false;
  const std::vector<TextFile::Hunk> hunks =
      file.Apply({{0, {"A"}}, {1, {"B1\r\nB2"}}, {3, {longLine + "!"}}}, changed);
  ASSERT_EQ(hunks.size(), 3u);
  const std::string edited = "A\r\nB1\r\nB2\r\n" + longLine + "\r\n" + longLine + "!";
  TextFile moved(std::move(file));
  EXPECT_EQ(moved.Bytes(), edited);
  TextFile assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Bytes(), edited);
  EXPECT_EQ(assigned.Text(1), "B1");
  ASSERT_TRUE(assigned.Restore(hunks[2]));
  TextFile last(std::move(assigned));
  EXPECT_EQ(last.Bytes(), "A\r\nB1\r\nB2\r\n" + longLine + "\r\nd");
  EXPECT_EQ(last.Text(4), "d");
}

TEST(TextFile, RestoreFindsMovedLinesAndLeavesChangedOnesAlone) {
  // The hunk of an edit that made "c" into "C" in "a b c d".
  const TextFile::Hunk hunk{2, {"C\n"}, {"c\n"}};
  struct Case {
    std::string name, now, restored;
  };
  const Case cases[] = {
      {"where it was", "a\nb\nC\nd\n", "a\nb\nc\nd\n"},
      {"lines inserted above", "n1\nn2\na\nb\nC\nd\n", "n1\nn2\na\nb\nc\nd\n"},
      {"lines removed above", "b\nC\nd\n", "b\nc\nd\n"},
      {"two alike: the nearer one", "C\nx\nb\nC\n", "C\nx\nb\nc\n"},
      {"two alike at one distance: the earlier one", "a\nC\nb\nC\n", "a\nc\nb\nC\n"},
      {"the line became last and lost its end", "a\nb\nC", "a\nb\nc"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file = Loaded(c.now);
    EXPECT_TRUE(file.Restore(hunk));
    EXPECT_EQ(file.Bytes(), c.restored);
  }
  for (const std::string now : {"a\nb\nZ\nd\n", "", "a\nb\nCC\nd\n"}) {
    SCOPED_TRACE(now);
    TextFile file = Loaded(now);
    EXPECT_FALSE(file.Restore(hunk)) << "another mod changed that very line";
    EXPECT_EQ(file.Bytes(), now);
  }
}

TEST(TextFile, RestoreKeepsTheEndOfTheFileAsOtherEditsLeftIt) {
  struct Case {
    std::string name, original;
    std::vector<Edit> ours;   // the edit whose hunks are undone
    std::vector<Edit> theirs; // another mod's edit made after ours
    std::string restored;
  };
  const Case cases[] = {
      // Ours replaced the last line; theirs added a line after it.
      {"a line appended after ours", "a\r\nx", {{1, {"y"}}}, {{1, {"y", "z"}, 0}}, "a\r\nx\r\nz"},
      // Ours appended a line; theirs deleted the line we appended after.
      {"our line stays last", "a\nb\n", {{1, {"b", "y"}, 0}}, {{1, {}}}, "a\n"},
      // Ours replaced a line; theirs deleted the last line, so ours became
      // last and lost its end.
      {"our line became last", "a\r\nx\r\nq", {{1, {"y"}}}, {{2, {}}}, "a\r\nx"},
      // Ours appended a line after a last line without an end, which gave
      // that line one; theirs inserted a line between the two.
      {"a line inserted between ours and the line we appended after", "a\r\nx",
       {{1, {"x", "y"}, 0}}, {{1, {"x", "z"}, 0}}, "a\r\nx\r\nz"},
      {"the same with a line of theirs after ours", "a\r\nx", {{1, {"x", "y"}, 0}},
       {{1, {"x", "z"}, 0}, {2, {"y", "w"}, 0}}, "a\r\nx\r\nz\r\nw"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file = Loaded(c.original);
    bool changed = false;
    const std::vector<TextFile::Hunk> ours = file.Apply(c.ours, changed);
    TextFile other = Loaded(file.Bytes());
    other.Apply(c.theirs, changed);
    TextFile now = Loaded(other.Bytes());
    for (auto hunk = ours.rbegin(); hunk != ours.rend(); ++hunk)
      EXPECT_TRUE(now.Restore(*hunk));
    EXPECT_EQ(Hex(now.Bytes()), Hex(c.restored));
  }
}

} // namespace
} // namespace kindrel
