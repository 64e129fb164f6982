#pragma once

#include "TMemoryStream.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// Named values in the shape of an INI file: sections, and in each section
// lines "name=value". Section and key names compare without regard to letter
// case; values keep theirs. Text is UTF-8.
//
// The derived stores differ in where the text lives; the operations in the
// second group are built on the first and behave alike in both.
class TNbCustomIniFile {
public:
  explicit TNbCustomIniFile(std::string fileName);
  virtual ~TNbCustomIniFile() = default;
  TNbCustomIniFile(const TNbCustomIniFile &) = delete;
  TNbCustomIniFile &operator=(const TNbCustomIniFile &) = delete;

  const std::string &FileName() const { return fileName_; }

  // The value of the key, or defaultValue when the section or key is missing.
  virtual std::string ReadString(std::string_view section, std::string_view name,
                                 std::string_view defaultValue) const = 0;
  // Replaces the key's line with name=value, or adds it (and the section when
  // missing). False when the store could not be written.
  virtual bool WriteString(std::string_view section, std::string_view name,
                           std::string_view value) = 0;
  // Clears list and fills it with the names of the section's lines in order;
  // a line without "=" gives an empty name.
  virtual void ReadSection(std::string_view section, std::vector<std::string> &list) const = 0;
  // Clears list and fills it with all section names in order.
  virtual void ReadSections(std::vector<std::string> &list) const = 0;
  // Clears list and fills it with the section's lines as stored.
  virtual void ReadSectionValues(std::string_view section,
                                 std::vector<std::string> &list) const = 0;

  // True when ReadSection lists the name.
  bool ValueExists(std::string_view section, std::string_view name) const;
  // True when ReadSection lists at least one line: an empty section counts
  // as missing.
  bool SectionExists(std::string_view section) const;
  // Writes the bytes from the stream's position to its end as upper-case
  // hexadecimal digits, two per byte. The position is left unchanged.
  bool WriteBinaryStream(std::string_view section, std::string_view name, TMemoryStream &stream);
  // Decodes the value's hexadecimal digit pairs into bytes written at the
  // stream's position (decoding stops at the first pair that is not
  // hexadecimal); the position is left unchanged. Returns the count of bytes
  // from the position to the stream's end, or 0 for an empty or missing
  // value.
  size_t ReadBinaryStream(std::string_view section, std::string_view name,
                          TMemoryStream &stream) const;

private:
  std::string fileName_;
};

} // namespace kindrel
