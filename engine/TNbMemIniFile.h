#pragma once

#include "TNbCustomIniFile.h"
#include "TextCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// An INI store held in memory.
//
// Sections and lines keep their insertion order, and duplicates are kept:
// parsing never merges two sections of one name, and a section may hold a key
// twice. Every lookup finds the last of equal names (the last section, the
// last line). A line without "=" is kept but never found as a key.
//
// Parsing (every Set* entry point and loading) empties the store first, trims
// each line of white space and control characters, skips empty lines and
// lines starting with ";", opens a new section for every "[name]" line, drops
// the lines before the first section and stores key lines as
// trimmed-name "=" trimmed-value.
//
// Nothing is written to disk unless UpdateFile is called.
class TNbMemIniFile : public TNbCustomIniFile {
public:
  static constexpr size_t BucketCount = 256;

  // Same as TNbMemIniFile("data.ini").
  TNbMemIniFile();
  // Loads the file when the name is not empty and the file exists (relative
  // names are taken from the current folder); otherwise starts empty.
  // Without an encoding a byte-order mark (UTF-8, UTF-16 LE/BE) selects one,
  // and the store then keeps it for UpdateFile; without a mark the bytes are
  // taken as they are. With an encoding its own byte-order mark is skipped.
  explicit TNbMemIniFile(std::string fileName, TextEncoding encoding = TextEncoding::None);

  TextEncoding Encoding() const { return encoding_; }

  // Splits the text at CR LF, LF or CR and parses the lines.
  void SetDataString(std::string_view text);
  void SetStrings(const std::vector<std::string> &lines);
  // Parses the whole stream from its start (encoding by byte-order mark,
  // else the bytes as they are); the stream's position is not used or moved.
  void SetDataStream(const TMemoryStream &stream);
  void SetDataMemory(const void *buffer, size_t size);

  std::string ReadString(std::string_view section, std::string_view name,
                         std::string_view defaultValue) const override;
  // Stores name and value as given, without trimming. Always true.
  bool WriteString(std::string_view section, std::string_view name,
                   std::string_view value) override;
  void ReadSection(std::string_view section, std::vector<std::string> &list) const override;
  void ReadSections(std::vector<std::string> &list) const override;
  void ReadSectionValues(std::string_view section, std::vector<std::string> &list) const override;

  // Clears list and fills it with the whole store: for each section "[name]",
  // its lines as stored, then an empty line.
  void GetStrings(std::vector<std::string> &list) const;
  // Writes GetStrings to the file name in the store's encoding (with its
  // byte-order mark for the Unicode encodings), each line ending in CR LF.
  // False when the file could not be written.
  bool UpdateFile() const;

  // The lookup hash over UTF-16 code units: h = rotl(h, 2) ^ unit, from 0.
  // The bucket is the hash modulo BucketCount.
  static uint32_t Hash(std::u16string_view units);
  // The same over the UTF-16 form of UTF-8 text (no case folding here).
  static uint32_t Hash(std::string_view text);

private:
  // A hash table over a list of names, rebuilt lazily after a change. Chains
  // hold the newest entry first, so the last of equal names is found first.
  class NameIndex {
  public:
    bool Valid() const { return valid_; }
    void Invalidate() { valid_ = false; }
    void Reset(size_t count);
    // Entries must be added in list order.
    void Add(int32_t index, std::string_view name);
    // The list index of the last entry whose name equals name regardless of
    // letter case, or -1.
    int32_t Find(std::string_view name) const;

  private:
    std::array<int32_t, BucketCount> heads_{};
    std::vector<int32_t> next_;
    std::vector<std::u16string> keys_; // upper-cased names
    bool valid_ = false;
  };

  struct Line {
    std::string text;
    size_t nameLength; // position of the first "=", npos for a bare line
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
    mutable NameIndex keys;
  };

  static Line MakeLine(std::string text);
  void LoadFile();
  void ParseText(const uint8_t *data, size_t size, TextEncoding encoding);
  void Parse(const std::vector<std::string> &lines);
  const Section *FindSection(std::string_view name) const;
  Section *FindSection(std::string_view name);
  static int32_t FindKey(const Section &section, std::string_view name);

  TextEncoding encoding_;
  std::vector<Section> sections_;
  mutable NameIndex sectionIndex_;
};

} // namespace kindrel
