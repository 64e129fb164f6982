/*
 * Checks the sample-game command and the SampleGame files it writes. The files on disk must match
 * SampleGame::Files() in number, use CR LF line ends and be rewritten by a second run. The
 * handling, definition, colour and tuning tables must name the same vehicles, and a folder that
 * cannot be made must be reported. Small helpers split the CR LF text into lines, drop comment
 * lines, split lines into fields and pick out a named section, so the consistency test can compare
 * names across files.
 */
#include "PackTestFolder.h"

#include "SampleGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace kindrel {
namespace {

// The lines of a CR LF file; fails the test on a bare CR or LF.
std::vector<std::string> CrLfLines(const std::string &bytes, const std::string &name) {
  // Empty input gives no lines. Without a final CR LF, the rest is kept as a last line after a
  // failure is recorded. A lone CR before the break stays in the line and is caught, e.g. a\r\r\n
  // gives the line a\r.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << name << ": last line has no CR LF";
    const std::string line = bytes.substr(start, end == std::string::npos ? end : end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << name << ": bare CR or LF";
    lines.push_back(line);
    if (end == std::string::npos)
      break;
    start = end + 2;
  }
  return lines;
}

bool IsComment(const std::string &line) {
  // Empty lines count as comments, so every caller that skips comments also skips blank lines.
  return line.empty() || line[0] == ';' || line[0] == '#';
}

std::vector<std::string> Split(const std::string &line, const std::string &separators) {
  std::vector<std::string> fields;
  std::string field;
  // Appending the first separator flushes the last field, so separators must not be empty. Runs of
  // separators give no empty fields, e.g. "a, b\tc" split on ", \t" gives a, b and c.
  for (char c : line + separators[0]) {
    if (separators.find(c) == std::string::npos) {
      field += c;
    } else if (!field.empty()) {
      fields.push_back(field);
      field.clear();
    }
  }
  return fields;
}

// The data lines between a section keyword and "end".
std::vector<std::string> Section(const std::vector<std::string> &lines, const std::string &name) {
  std::vector<std::string> section;
  bool inside = false;
  // Only the first line that exactly equals name opens the section, and the first "end" after it
  // closes it; comment and blank lines are skipped inside too. If no line matches, the result is
  // empty; if there is no "end", the section runs to the end of the file.
  for (const std::string &line : lines) {
    if (IsComment(line))
      continue;
    if (!inside) {
      inside = line == name;
    } else if (line == "end") {
      break;
    } else {
      section.push_back(line);
    }
  }
  return section;
}

std::string WithoutBlanks(std::string text) {
  // Removes only blanks and tabs. CR and LF stay, but CrLfLines has already stripped them from the
  // lines this is given.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }),
             text.end());
  return text;
}

TEST(SampleGame, WritesTheGameFolderWithCrLfLines) {
  PackTestFolder folder;
  const auto result = folder.Run({"sample-game", folder.Path("game/sa")});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::map<std::string, std::string> files = folder.Dir().Snapshot("game/sa");
  // There must be one file on disk per entry of SampleGame::Files(), no more.
  EXPECT_EQ(files.size(), SampleGame::Files().size());
  for (const char *name : {"gta_sa.exe", "data/handling.cfg", "data/vehicles.ide",
                           "data/carcols.dat", "data/carmods.dat"}) {
    ASSERT_TRUE(files.count(name)) << name;
    EXPECT_FALSE(files.at(name).empty()) << name;
    // Called only for the checks it records; its lines are not used here.
    CrLfLines(files.at(name), name);
  }
  // Writing again over the same folder replaces the files.
  folder.Write("game/sa/data/handling.cfg", "changed");
  ASSERT_EQ(folder.Run({"sample-game", folder.Path("game/sa")}).status, 0);
  // The second run must restore the changed file, so the whole snapshot equals the first one.
  EXPECT_EQ(folder.Dir().Snapshot("game/sa"), files);
}

TEST(SampleGame, DataFilesAgreeAboutTheirVehicles) {
  std::map<std::string, std::string> files;
  // Takes the tables from memory rather than disk, so this test needs no folder.
  for (const SampleGame::File &file : SampleGame::Files())
    files[file.path] = file.bytes;
  const auto ide = CrLfLines(files["data/vehicles.ide"], "vehicles.ide");
  const auto handling = CrLfLines(files["data/handling.cfg"], "handling.cfg");
  const auto carcols = CrLfLines(files["data/carcols.dat"], "carcols.dat");
  const auto carmods = CrLfLines(files["data/carmods.dat"], "carmods.dat");

  std::set<std::string> handlingNames;
  for (const std::string &line : handling) {
    if (IsComment(line))
      continue;
    const auto fields = Split(line, " \t");
    // fields[0] is the handling name that the definition lines refer to in their fifth field.
    EXPECT_EQ(fields.size(), 36u) << line; // a full car line of the handling table
    handlingNames.insert(fields[0]);
  }
  auto firstFields = [](const std::vector<std::string> &lines) {
    std::set<std::string> names;
    // Commas are separators here too, because colour and tuning lines divide their fields with
    // them. Only the first field, the model name, is kept.
    for (const std::string &line : lines)
      names.insert(Split(line, ", \t")[0]);
    return names;
  };
  const std::set<std::string> coloured = firstFields(Section(carcols, "car"));
  const std::set<std::string> tuned = firstFields(Section(carmods, "mods"));

  const auto cars = Section(ide, "cars");
  ASSERT_GE(cars.size(), 3u);
  for (const std::string &line : cars) {
    const auto fields = Split(line, ", \t");
    // fields[4] is looked up among the handling names, and fields[1], the model, among the colour
    // and tuning sections.
    ASSERT_EQ(fields.size(), 15u) << line;
    EXPECT_TRUE(handlingNames.count(fields[4])) << "no handling line for " << line;
    EXPECT_TRUE(coloured.count(fields[1])) << "no colours for " << fields[1];
    EXPECT_TRUE(tuned.count(fields[1])) << "no tuning parts for " << fields[1];
  }

  // A settings edit keys the definition line by its prefix, blanks and tabs
  // ignored; the sample must have the line such a key finds.
  const std::string key = WithoutBlanks("467, oceanic, oceanic, car, OCEANIC, OCEANIC,");
  // rfind(key, 0) == 0 is a prefix test. Exactly one definition line may start with the key, so a
  // settings edit finds one line, not none and not two.
  EXPECT_EQ(std::count_if(
                cars.begin(), cars.end(),
                [&](const std::string &line) { return WithoutBlanks(line).rfind(key, 0) == 0; }),
            1);
}

TEST(SampleGame, ReportsAFolderThatCannotBeMade) {
  PackTestFolder folder;
  folder.Write("blocker", "a file where the folder should go");
  const std::string error = SampleGame::Write(folder.Path("blocker/game"));
  EXPECT_NE(error.find(folder.Path("blocker")), std::string::npos) << error;
  const auto result = folder.Run({"sample-game", folder.Path("blocker/game")});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("kindrel-pack: "), std::string::npos);
}

} // namespace
} // namespace kindrel
