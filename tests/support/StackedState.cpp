/*
 * Compares a folder, given as a path-to-bytes map, with the state StackedMods::Expected builds,
 * and returns one readable message per difference. Differences routes each path: the archive to
 * CompareArchive, which reads it back and checks each entry; text files to CompareText, which
 * counts inserted lines apart and compares the rest in order; everything else byte for byte.
 * Expected paths the folder lacks are reported after that.
 */
#include "StackedState.h"

#include "tests/support/ImgReader.h"

#include <algorithm>
#include <set>

namespace kindrel {

namespace {

// The data the tests write begins with a readable tag saying whose it is.
std::string Shown(const std::string &bytes) {
  // Shows at most the first 40 bytes, stopping at the first byte outside space to tilde, and adds
  // "..." if anything is cut: "abc" followed by a zero byte shows as 4 bytes 'abc...'.
  size_t printable = 0;
  while (printable < bytes.size() && printable < 40 && bytes[printable] >= ' ' &&
         bytes[printable] <= '~')
    ++printable;
  return std::to_string(bytes.size()) + " bytes '" + bytes.substr(0, printable) +
         (printable < bytes.size() ? "...'" : "'");
}

} // namespace

// Splits on CR, LF and CR LF alike and drops the ends; an empty last piece is not a line, so "a\n"
// and "a" both give just "a", while "a\n\n" gives "a" and "".
std::vector<std::string> StackedState::Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      ++i;
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

void StackedState::CompareText(const std::string &path, const std::string &text,
                               std::vector<std::string> &out) const {
  // Lines equal to an expected inserted line are counted wherever they stand and set aside, so the
  // remaining lines can be compared in order with the expected ones.
  const auto own = inserted.find(path);
  std::map<std::string, int> counted;
  std::vector<std::string> rest;
  for (const std::string &line : Lines(text)) {
    if (own != inserted.end() && own->second.contains(line))
      ++counted[line];
    else
      rest.push_back(line);
  }
  if (own != inserted.end()) {
    // A count of 0 means the line must be absent; counted[line] reads 0 for a line never seen.
    for (const auto &[line, count] : own->second)
      if (counted[line] != count)
        out.push_back(path + ": '" + line + "' is there " + std::to_string(counted[line]) +
                      " times, not " + std::to_string(count));
  }
  const std::vector<std::string> &want = lines.at(path);
  // Runs to the longer of the two lists, so missing or extra lines show as "nothing".
  for (size_t i = 0; i < std::max(rest.size(), want.size()); ++i) {
    const std::string got = i < rest.size() ? "'" + rest[i] + "'" : "nothing";
    const std::string expected = i < want.size() ? "'" + want[i] + "'" : "nothing";
    if (got != expected) {
      // The first line that differs says it; the ones after it follow from it.
      out.push_back(path + " line " + std::to_string(i + 1) +
                    " (inserted lines not counted): " + got + ", expected " + expected);
      return;
    }
  }
}

// An entry matches when its sector count equals the expected size rounded up to whole sectors and
// its data starts with the expected bytes; the rest of the last sector is not compared. A 1-byte
// expected entry needs exactly one sector.
void StackedState::CompareArchive(const std::string &bytes, std::vector<std::string> &out) const {
  const ImgReader::Archive read = ImgReader::ReadSA(bytes);
  for (const std::string &problem : read.problems)
    out.push_back(archive + ": " + problem);
  std::set<std::string> seen;
  for (const ImgReader::Entry &entry : read.entries) {
    // Each repeat of a name is reported and skipped, not compared.
    if (!seen.insert(entry.name).second) {
      out.push_back(archive + ": " + entry.name + " is there twice");
      continue;
    }
    const auto want = entries.find(entry.name);
    if (want == entries.end()) {
      out.push_back(archive + ": " + entry.name + " is there, expected absent");
      continue;
    }
    const uint32_t sectors =
        uint32_t((want->second.size() + ImgReader::Sector - 1) / ImgReader::Sector);
    if (entry.sectors != sectors || entry.data.substr(0, want->second.size()) != want->second)
      out.push_back(archive + ": " + entry.name + " holds " + std::to_string(entry.sectors) +
                    " sectors: " + Shown(entry.data) + ", expected " + Shown(want->second));
  }
  for (const auto &[name, data] : entries)
    if (!seen.contains(name))
      out.push_back(archive + ": " + name + " is absent, expected " + Shown(data));
}

std::vector<std::string>
StackedState::Differences(const std::map<std::string, std::string> &folder) const {
  std::vector<std::string> out;
  for (const auto &[path, bytes] : folder) {
    if (path.starts_with("Fennwick/"))
      continue;
    if (path == archive) {
      CompareArchive(bytes, out);
    } else if (lines.contains(path)) {
      CompareText(path, bytes, out);
    } else {
      const auto want = files.find(path);
      if (want == files.end())
        out.push_back(path + " is there, expected absent");
      else if (want->second != bytes)
        out.push_back(path + " holds " + Shown(bytes) + ", expected " + Shown(want->second));
    }
  }
  // Expected paths missing from the folder; text files and the archive get a shorter message.
  for (const auto &[path, bytes] : files)
    if (!folder.contains(path))
      out.push_back(path + " is absent, expected " + Shown(bytes));
  for (const auto &[path, text] : lines)
    if (!folder.contains(path))
      out.push_back(path + " is absent");
  if (!folder.contains(archive))
    out.push_back(archive + " is absent");
  return out;
}

} // namespace kindrel
