// Every text edit comes back byte for byte, after an uninstall and after a
// rollback, whatever the file's line ends and encoding: every search type,
// replace type and mode of the string edit, settings edits, and several
// records editing one file.
#include "TextEditFixture.h"

#include <filesystem>

namespace kindrel {
namespace {

using Lines = std::vector<std::string>;

enum class Storage { SingleByte, Utf8, Utf8Mark, Utf16LE, Utf16BE };

// How a file is written: its line ends (cycled over the lines), whether its
// last line has one, and its encoding.
struct Layout {
  std::string name;
  Lines ends;
  bool lastEnd;
  Storage storage;

  bool Wide() const { return storage == Storage::Utf16LE || storage == Storage::Utf16BE; }
  TextEncoding Encoding() const {
    return storage == Storage::Utf16LE   ? TextEncoding::Utf16LE
           : storage == Storage::Utf16BE ? TextEncoding::Utf16BE
                                         : TextEncoding::None;
  }
  // A line of letters outside ASCII: Windows-1251 bytes or UTF-8.
  std::string Native() const {
    return storage == Storage::SingleByte ? "\xEA\xEB\xFE\xF7 ; 1251" : "ключ ; utf-8";
  }
  std::string End(size_t line) const { return ends[line % ends.size()]; }
  // Text as the file stores it, without a byte-order mark.
  std::string Store(const std::string &text) const {
    if (!Wide())
      return text;
    const std::vector<uint8_t> bytes = TextCodec::Encode(text, Encoding());
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Mark() const {
    if (storage == Storage::Utf8Mark)
      return "\xEF\xBB\xBF";
    const std::vector<uint8_t> mark = TextCodec::ByteOrderMark(Encoding());
    return std::string(mark.begin(), mark.end());
  }
  std::string File(const Lines &lines) const {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
      text += lines[i] + (i + 1 < lines.size() || lastEnd ? End(i) : "");
    return Mark() + Store(text);
  }
  // The file's text, decoded, without its mark.
  std::string Text(const std::string &bytes) const {
    const std::string body = bytes.substr(Mark().size());
    if (!Wide())
      return body;
    return TextCodec::Decode(reinterpret_cast<const uint8_t *>(body.data()), body.size(),
                             Encoding());
  }
};

// One layout per kind of line end for the n-th installer, turning through
// last-line ends and encodings, so that every line end meets every pair of
// them within ten installers.
std::vector<Layout> Layouts(size_t n) {
  const std::pair<std::string, Lines> endings[] = {
      {"LF", {"\n"}}, {"CR LF", {"\r\n"}}, {"CR", {"\r"}}, {"mixed", {"\r\n", "\n", "\r"}}};
  const std::pair<std::string, Storage> storages[] = {{"single-byte", Storage::SingleByte},
                                                      {"UTF-8", Storage::Utf8},
                                                      {"UTF-8 with mark", Storage::Utf8Mark},
                                                      {"UTF-16 LE", Storage::Utf16LE},
                                                      {"UTF-16 BE", Storage::Utf16BE}};
  std::vector<Layout> layouts;
  for (size_t e = 0; e < std::size(endings); ++e) {
    const bool lastEnd = (n + e) % 2 == 0;
    const auto &[storageName, storage] = storages[(n + 2 * e) % std::size(storages)];
    layouts.push_back(
        {endings[e].first + (lastEnd ? "" : ", last line without end") + ", " + storageName,
         endings[e].second, lastEnd, storage});
  }
  return layouts;
}

// Every line end of the text, in order; the last line's is empty when it
// has none.
Lines EndsOf(const std::string &text) {
  Lines ends;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
      ends.push_back("\r\n"), ++at;
    else if (text[at] == '\r' || text[at] == '\n')
      ends.push_back(std::string(1, text[at]));
    else if (at + 1 == text.size())
      ends.push_back("");
  }
  return ends;
}

class TextEditExactUndo : public TextEditFixture {
protected:
  void ResetGame(const std::string &file) {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGameFile("gta_sa.exe", "exe");
    WriteGameFile("data/edit.txt", file);
    dialogs.boxes.clear();
  }
};

TEST_F(TextEditExactUndo, EveryEditComesBackAfterUninstallAndRollback) {
  // Lines to match, lines given the same new text from different
  // originals, blanks and tabs, an empty line, several matches in one line,
  // and a first and last line that edits reach.
  const auto base = [](const Layout &layout) {
    return Lines{"key=9",
                 "# head",
                 "OCEANIC\t1900.0\t4529.9",
                 "key=",
                 "key=1 ; old",
                 "  BUS  1 2",
                 "\tkey= 2  ",
                 "",
                 "key=key=3",
                 layout.Native(),
                 "BUSX\t3 4",
                 "key=1 ; old",
                 "key="};
  };
  const size_t untouched[] = {1, 9}; // "# head" and the native line
  using Steps = std::vector<std::pair<uint32_t, PackageBody>>;
  struct Installer {
    std::string name;
    Steps steps;
    bool clearsLastLine = false;
  };
  std::vector<Installer> installers;
  for (uint8_t inserting : {1, 0})
    for (uint32_t searchType = 0; searchType < 3; ++searchType)
      for (uint32_t replaseType = 0; replaseType < 4; ++replaseType)
        installers.push_back(
            {"N5 search " + std::to_string(searchType) + " replace " + std::to_string(replaseType) +
                 (inserting ? " line-insert" : " in-line"),
             {{5,
               Strings({{searchType, replaseType, "data\\edit.txt", "key=", "key=5", inserting}})}},
             !inserting && replaseType == 3});
  const PackageBody settings = Settings({{"data\\edit.txt", 0, "OCEANIC", "1.0 2.0"},
                                         {"data\\edit.txt", 0, " B U S", "9"},
                                         {"data\\edit.txt", 0, "k e y=", "7"}});
  const PackageBody strings = Strings({{1, 2, "data\\edit.txt", "key=", "added", 1},
                                       {2, 0, "data\\edit.txt", "old", "new", 0},
                                       {0, 3, "data\\edit.txt", "key=key=", "", 1},
                                       {2, 1, "data\\edit.txt", "BUS", "; bus", 1}});
  installers.push_back({"N6, three records on one file", {{6, settings}}});
  installers.push_back({"N5, four records on one file", {{5, strings}}});
  installers.push_back(
      {"N5, N6 and N5 again on one file", {{5, strings}, {6, settings}, {5, strings}}});

  for (size_t n = 0; n < installers.size(); ++n) {
    const Installer &installer = installers[n];
    const std::string install = TextInstaller(installer.steps);
    Steps failing = installer.steps;
    // A later step that fails: its file is missing.
    failing.push_back({6, Settings({{"data\\missing.cfg", 0, "OCEANIC", "1"}})});
    const std::string failingInstall = WriteInstaller(
        [&] {
          PackageWriter writer = ModPackage();
          for (const auto &[number, body] : failing)
            writer.AddStepRecord(number, body);
          return writer;
        }(),
        "failing.run");
    for (const Layout &layout : Layouts(n)) {
      SCOPED_TRACE(installer.name + "; " + layout.name);
      const Lines lines = base(layout);
      const std::string original = layout.File(lines);

      ResetGame(original);
      ASSERT_TRUE(Install(install).complete);
      const std::string installed = GameFile("data/edit.txt");
      EXPECT_NE(installed, original);
      EXPECT_EQ(installed.substr(0, layout.Mark().size()), layout.Mark());
      for (size_t i : untouched)
        EXPECT_NE(installed.find(layout.Store(lines[i] + layout.End(i))), std::string::npos)
            << "an unedited line keeps its bytes: " << lines[i];
      if (layout.ends.size() == 1) {
        // New lines take the file's line end; none of another kind appears.
        Lines ends = EndsOf(layout.Text(installed));
        ASSERT_FALSE(ends.empty());
        // A cleared last line without an end has no bytes: the file ends
        // with the end of the line before it.
        EXPECT_EQ(ends.back().empty(), !layout.lastEnd && !installer.clearsLastLine)
            << "the last line keeps or lacks its end";
        if (ends.back().empty())
          ends.pop_back();
        EXPECT_EQ(ends, Lines(ends.size(), layout.ends[0]));
      }
      ASSERT_TRUE(Uninstall().complete);
      EXPECT_EQ(GameFile("data/edit.txt"), original) << "after uninstall";

      ResetGame(original);
      const auto outcome = Install(failingInstall, files, {});
      EXPECT_TRUE(outcome.rolledBack);
      EXPECT_EQ(GameFile("data/edit.txt"), original) << "after rollback";
    }
  }
}

} // namespace
} // namespace kindrel
