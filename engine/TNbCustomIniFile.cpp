/*
 * Implements the INI operations that work the same for every store, on top of the derived stores'
 * virtual reads and writes. Key and section existence are tested through ReadSection. Binary
 * values travel as hexadecimal text through WriteString and ReadString. Apart from the file name,
 * nothing here holds state.
 */
#include "TNbCustomIniFile.h"

#include "TextCodec.h"

#include <utility>

namespace kindrel {

namespace {

// Value of one hexadecimal digit in either letter case, or -1 so the decoder knows where to stop.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

} // namespace

TNbCustomIniFile::TNbCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

bool TNbCustomIniFile::ValueExists(std::string_view section, std::string_view name) const {
  std::vector<std::string> names;
  ReadSection(section, names);
  // Both sides are upper-cased, so "Volume" finds "VOLUME"; a missing section gives an empty list
  // and so false.
  const std::string wanted = TextCodec::UpperCase(name);
  for (const std::string &n : names)
    if (TextCodec::UpperCase(n) == wanted)
      return true;
  return false;
}

bool TNbCustomIniFile::SectionExists(std::string_view section) const {
  std::vector<std::string> names;
  ReadSection(section, names);
  return !names.empty();
}

bool TNbCustomIniFile::WriteBinaryStream(std::string_view section, std::string_view name,
                                         TMemoryStream &stream) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  const std::vector<uint8_t> &bytes = stream.Bytes();
  // A position at or past the end writes an empty value rather than failing. Each byte becomes two
  // digits: 0x3C gives "3C".
  if (stream.Position() < bytes.size()) {
    text.reserve((bytes.size() - stream.Position()) * 2);
    for (size_t i = stream.Position(); i < bytes.size(); ++i) {
      text += Digits[bytes[i] >> 4];
      text += Digits[bytes[i] & 0x0F];
    }
  }
  return WriteString(section, name, text);
}

size_t TNbCustomIniFile::ReadBinaryStream(std::string_view section, std::string_view name,
                                          TMemoryStream &stream) const {
  const std::string text = ReadString(section, name, "");
  if (text.empty())
    return 0;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  // The test i + 1 < size drops a trailing odd digit: "3C4" decodes to one byte.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0)
      break;
    bytes.push_back(uint8_t(high << 4 | low));
  }
  // Write grows the stream as needed. The position is then put back, so the caller reads the
  // decoded bytes from where they were written.
  const size_t position = stream.Position();
  stream.Write(bytes.data(), bytes.size());
  stream.SetPosition(position);
  return stream.Size() > position ? stream.Size() - position : 0;
}

} // namespace kindrel
