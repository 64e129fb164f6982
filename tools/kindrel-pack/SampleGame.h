#pragma once

#include <string>
#include <vector>

namespace kindrel {

// A small San Andreas game folder for trying installers out: the game's
// executable name, the four text data files that settings edits touch, with
// a few vehicles each, in the game's own line formats and CR LF ends, and
// the main archive models/gta3.img with each vehicle's model and textures.
class SampleGame {
public:
  struct File {
    std::string path; // relative, with '/' separators
    std::string bytes;
  };

  // The files of the sample folder.
  static std::vector<File> Files();
  // Writes them below folder, creating it and its subfolders; existing files
  // are replaced. Returns an empty string or what went wrong.
  static std::string Write(const std::string &folder);
};

} // namespace kindrel
