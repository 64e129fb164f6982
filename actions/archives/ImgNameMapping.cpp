/*
 * Renames an install entry in place from an INI-style config. ByLines walks the lines of
 * DEFAULT_<id>, matching each line's text after the first '=' case-insensitively. ByKeys reads key
 * j of that section instead. Both take the new name from key j of section <id>, stop at the first
 * match, and keep the name when that key reads "null", which is also what a missing key reads.
 * ByLines alone also maps numbered variants of a model's file.
 */
#include "ImgNameMapping.h"

#include "engine/TextCodec.h"

#include <vector>

namespace kindrel {

namespace {

// Cuts at the last dot, so "a.b.txd" becomes "a.b".
std::string WithoutExtension(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The extension keeps its dot; a name without one gives an empty extension.
std::string Extension(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Splits at the first '='; a line without one yields an empty value.
std::string ValueOf(const std::string &line) {
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

} // namespace

void ImgNameMapping::ByLines(const TNbMemIniFile &config, const std::string &id,
                             std::string &entryName) {
  std::vector<std::string> lines;
  config.ReadSectionValues("DEFAULT_" + id, lines);
  for (size_t j = 0; j < lines.size(); ++j) {
    const std::string value = ValueOf(lines[j]);
    if (TextCodec::UpperCase(value) == TextCodec::UpperCase(entryName)) {
      // j is the line's position in the section, used as the key; the line's own key is never
      // read.
      const std::string chosen = config.ReadString(id, std::to_string(j), "null");
      if (chosen != "null")
        entryName = chosen;
      return;
    }
    const std::string valueBase = WithoutExtension(value);
    const std::string nameBase = WithoutExtension(entryName);
    // Unlike the exact match above, this prefix test is case-sensitive, and the base name must be
    // strictly longer than the value's base.
    if (nameBase.size() <= valueBase.size() ||
        nameBase.compare(0, valueBase.size(), valueBase) != 0)
      continue;
    // A numbered variant of the model's file (oceanic2.txd) follows the
    // chosen model's name.
    const std::string rest = nameBase.substr(valueBase.size());
    // Only digits 1 to 8 may follow: value "oceanic.dff", name "oceanic2.txd" gives rest "2", and
    // chosen "model.dff" makes "model2.txd". The chosen name always comes from key "0".
    if (rest.find_first_not_of("12345678") == std::string::npos) {
      const std::string chosen = config.ReadString(id, "0", "null");
      if (chosen != "null")
        entryName = WithoutExtension(chosen) + rest + Extension(entryName);
    }
    // Any prefix match ends the search, even when rest had other characters and nothing was
    // renamed.
    return;
  }
}

void ImgNameMapping::ByKeys(const TNbMemIniFile &config, const std::string &id,
                            std::string &entryName) {
  const std::string defaults = "DEFAULT_" + id;
  std::vector<std::string> lines;
  config.ReadSectionValues(defaults, lines);
  for (size_t j = 0; j < lines.size(); ++j) {
    // Looked up by key j rather than by line position; a missing key reads as empty.
    const std::string value = config.ReadString(defaults, std::to_string(j), "");
    if (TextCodec::UpperCase(value) != TextCodec::UpperCase(entryName))
      continue;
    const std::string chosen = config.ReadString(id, std::to_string(j), "null");
    if (chosen != "null")
      entryName = chosen;
    return;
  }
}

} // namespace kindrel
