#pragma once

#include <map>
#include <string>
#include <vector>

namespace kindrel {

// What a game folder must show while mods are installed over each other,
// and where a folder differs from it. Paths are relative, with '/'; the
// uninstallers' own folder is left out.
class StackedState {
public:
  // Every file but the text files and the archive below: path -> bytes.
  std::map<std::string, std::string> files;
  // Each text file's lines without their ends, the lines the mods insert
  // left out: those are counted in `inserted` instead.
  std::map<std::string, std::vector<std::string>> lines;
  // Text file -> a line a mod inserts -> how often it must be there.
  std::map<std::string, std::map<std::string, int>> inserted;
  // The archive and its entries: name -> data (without the sector padding).
  std::string archive;
  std::map<std::string, std::string> entries;

  // A line per difference between this and the folder's files (relative
  // path -> bytes); none when the folder shows this.
  std::vector<std::string> Differences(const std::map<std::string, std::string> &folder) const;

  // A text file's lines without their ends (CR LF, LF or CR).
  static std::vector<std::string> Lines(const std::string &text);

private:
  void CompareText(const std::string &path, const std::string &text,
                   std::vector<std::string> &out) const;
  void CompareArchive(const std::string &bytes, std::vector<std::string> &out) const;
};

} // namespace kindrel
