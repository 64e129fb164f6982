#pragma once

#include "TNbCustomIniFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

class FileSystem;
class TNbMemIniFile;

// An INI store on a real file, reached through the file system port. Every
// operation reads the file afresh; WriteString writes it back at once, so
// nothing is pending when the object is destroyed.
//
// The file is text with CR LF line ends, taken and written as bytes (ANSI).
// A file that starts with a byte-order mark is read in that encoding and
// written back in it. Lookups follow TNbMemIniFile: names compare without
// regard to letter case and the last of equal names is found.
class TNbIniFile : public TNbCustomIniFile {
public:
  // fileName is a path in the form the port takes (backslashes allowed).
  // The port must outlive the object.
  TNbIniFile(std::string fileName, FileSystem &fileSystem);

  std::string ReadString(std::string_view section, std::string_view name,
                         std::string_view defaultValue) const override;
  // Creates the file when missing. Replaces the line of the key in the
  // section with name=value, or adds the line after the section's last
  // non-empty line; a missing section is added at the end of the file. Every
  // other line is kept as it is. Returns false, with the port's last system
  // error set, when the file could not be read or written; a failed write
  // may leave the file cut short.
  bool WriteString(std::string_view section, std::string_view name,
                   std::string_view value) override;
  void ReadSection(std::string_view section, std::vector<std::string> &list) const override;
  void ReadSections(std::vector<std::string> &list) const override;
  void ReadSectionValues(std::string_view section, std::vector<std::string> &list) const override;

private:
  // The file's bytes; empty when it does not exist. False when it exists but
  // cannot be read.
  bool ReadFile(std::vector<uint8_t> &bytes) const;
  // Parses the file into store; a file that cannot be read gives no lines.
  void Load(TNbMemIniFile &store) const;

  FileSystem &fileSystem_;
};

} // namespace kindrel
