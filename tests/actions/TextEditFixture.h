#pragma once

#include "FileInstallFixture.h"

#include "actions/text/TextFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kindrel {

// FileInstallFixture with record builders for the text edit steps and a
// reader for the undo blocks an uninstaller holds.
class TextEditFixture : public FileInstallFixture {
protected:
  struct SettingsEdit {
    std::string path;
    uint8_t modelLink = 0;
    std::string key;
    std::string value;
  };
  struct StringEdit {
    uint32_t searchType = 0;
    uint32_t replaseType = 0;
    std::string path;
    std::string search;
    std::string replace;
    uint8_t inserting = 1;
  };
  // A step record of an uninstaller: "N8" and its body.
  struct Block {
    std::string id;
    std::string body;
  };
  // The fields of an N8 body.
  struct Restore {
    std::string path;
    uint8_t encoding = 0;
    std::vector<TextFile::Hunk> hunks;
  };

  // N6 and N5 bodies, field by field.
  static PackageBody Settings(const std::vector<SettingsEdit> &records);
  static PackageBody Strings(const std::vector<StringEdit> &records);

  // Writes "mod.run" with a V1 record and the given step records.
  std::string TextInstaller(const std::vector<std::pair<uint32_t, PackageBody>> &steps);

  // The step records of an installer or uninstaller file, seals left out.
  // Knows the bodies of V1, V9, N1, N2, N5, N6, N7, N8 and N10; fails the
  // test on anything else.
  std::vector<Block> Blocks(const std::string &path) const;
  // Reads an N8 body field by field.
  static Restore RestoreOf(const Block &block);

  // A game file, by its path below game/.
  std::string GameFile(const std::string &relative) const {
    return dir.ReadFile("game/" + relative);
  }
  void WriteGameFile(const std::string &relative, const std::string &bytes) const {
    dir.WriteFile("game/" + relative, bytes);
  }
};

} // namespace kindrel
