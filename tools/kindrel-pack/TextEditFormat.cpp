/*
 * Converts the text edit step records between manifest JSON and package bodies. BuildStrings and
 * BuildSettings write a record count, then one fixed-width record per manifest item. ReadStrings
 * and ReadSettings read that layout back into JSON, field by field in the same order.
 * ReadRestoreLines only reads: it turns each file's hunks of saved lines into decoded text. Every
 * value read is labelled with its JSON path, such as "records[3].search_text", which BodyReader
 * uses in its errors and warnings.
 */
#include "TextEditFormat.h"

#include "BodyReader.h"
#include "ManifestNode.h"
#include "engine/RecordLayout.h"
#include "engine/TextCodec.h"

#include <array>

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;
using RecordLayout::PathSize;

// A name's position in its table is the number packed, so reordering a table changes what existing
// names write.
constexpr std::array<const char *, 3> SearchTypes = {"stStartsWith", "stWholeLine", "stContains"};
constexpr std::array<const char *, 4> ReplaseTypes = {"rtReplaceLine", "rtInsertBefore",
                                                      "rtInsertAfter", "rtClearLine"};
// By the encoding byte of an N8 record.
constexpr std::array<const char *, 4> RestoreEncodings = {"single-byte", "UTF-8", "UTF-16 LE",
                                                          "UTF-16 BE"};

// A number, or one of the names, which stands for its position.
template <size_t N>
uint32_t EnumValue(const ManifestNode &node, const std::array<const char *, N> &names) {
  // A number is taken as is, up to UINT32_MAX, even past the named range. For example, a
  // search_type of 7 is written as 7.
  if (!node.Value().is_string())
    return uint32_t(node.Unsigned(UINT32_MAX));
  const std::string name = node.String();
  std::string known;
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i])
      return uint32_t(i);
    // The list of known names is only complete when no name matched, which is the only case that
    // uses it.
    known += (i ? ", " : "") + std::string(names[i]);
  }
  node.Fail("unknown name \"" + name + "\"; expected a number or one of " + known);
}

} // namespace

std::string TextEditFormat::SearchTypeName(uint64_t value) {
  // Values without a name, and any value of 3 or more, give an empty string.
  return value < SearchTypes.size() ? SearchTypes[value] : "";
}

std::string TextEditFormat::ReplaseTypeName(uint64_t value) {
  return value < ReplaseTypes.size() ? ReplaseTypes[value] : "";
}

PackageBody TextEditFormat::BuildStrings(const ManifestNode &record) {
  record.AllowKeys({"id", "records"});
  const auto records = record.Field("records").Items();
  PackageBody body;
  // The count comes first, as ReadStrings expects.
  body.U32(uint32_t(records.size()));
  for (const ManifestNode &edit : records) {
    edit.AllowKeys(
        {"search_type", "replace_type", "path", "search_text", "replace_text", "inserting"});
    const ManifestNode inserting = edit.Field("inserting");
    // true and false are written as 1 and 0. A number is accepted up to 255.
    const uint8_t insertingByte = inserting.Value().is_boolean()
                                      ? uint8_t(inserting.Value().get<bool>() ? 1 : 0)
                                      : uint8_t(inserting.Unsigned(255));
    // This field order is the record layout that ReadStrings reads back. Each text is written into
    // a field of PathSize bytes.
    body.U32(EnumValue(edit.Field("search_type"), SearchTypes))
        .U32(EnumValue(edit.Field("replace_type"), ReplaseTypes))
        .Text(edit.Field("path").PackagePath(PathSize), PathSize)
        .Text(edit.Field("search_text").Text(PathSize), PathSize)
        .Text(edit.Field("replace_text").Text(PathSize), PathSize)
        .U8(insertingByte);
  }
  return body;
}

void TextEditFormat::ReadStrings(BodyReader &reader, Json &record) {
  // The count is read along with the size of one record.
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, RecordLayout::StringRecordSize, "record count");
  Json &records = record["records"] = Json::array();
  for (uint32_t i = 0; i < count; ++i) {
    // CountItem is called once for each record here, and once for each file, hunk and line in
    // ReadRestoreLines.
    reader.CountItem();
    const std::string at = "records[" + std::to_string(i) + "]";
    Json &edit = records.emplace_back(Json::object());
    edit["search_type"] = reader.U32(at + ".search_type");
    edit["replace_type"] = reader.U32(at + ".replace_type");
    edit["path"] = reader.PathText(at + ".path");
    edit["search_text"] = reader.FixedText(PathSize, at + ".search_text");
    edit["replace_text"] = reader.FixedText(PathSize, at + ".replace_text");
    // Read back as a number, so a manifest's true shows as 1.
    edit["inserting"] = reader.U8(at + ".inserting");
  }
}

PackageBody TextEditFormat::BuildSettings(const ManifestNode &record) {
  record.AllowKeys({"id", "records"});
  const auto records = record.Field("records").Items();
  PackageBody body;
  body.U32(uint32_t(records.size()));
  for (const ManifestNode &edit : records) {
    edit.AllowKeys({"path", "model_link", "search_key", "replace_value"});
    // The byte order is path, model_link, search_key, replace_value, which ReadSettings follows.
    body.Text(edit.Field("path").PackagePath(PathSize), PathSize)
        .U8(uint8_t(edit.Field("model_link").Unsigned(255)))
        .Text(edit.Field("search_key").Text(PathSize), PathSize)
        .Text(edit.Field("replace_value").Text(PathSize), PathSize);
  }
  return body;
}

void TextEditFormat::ReadSettings(BodyReader &reader, Json &record) {
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, RecordLayout::SettingsRecordSize, "record count");
  Json &records = record["records"] = Json::array();
  for (uint32_t i = 0; i < count; ++i) {
    reader.CountItem();
    const std::string at = "records[" + std::to_string(i) + "]";
    Json &edit = records.emplace_back(Json::object());
    edit["path"] = reader.PathText(at + ".path");
    edit["model_link"] = reader.U8(at + ".model_link");
    edit["search_key"] = reader.FixedText(PathSize, at + ".search_key");
    edit["replace_value"] = reader.FixedText(PathSize, at + ".replace_value");
  }
}

void TextEditFormat::ReadRestoreLines(BodyReader &reader, Json &record) {
  // Three 32-bit values: the position, the after count and the before count.
  constexpr size_t HunkHeaderSize = 12;
  // The smallest file entry is a path, the encoding byte and its hunk count.
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, PathSize + 1 + RecordLayout::CountSize, "file count");
  Json &files = record["files"] = Json::array();
  for (uint32_t i = 0; i < count; ++i) {
    reader.CountItem();
    const std::string at = "files[" + std::to_string(i) + "]";
    Json &file = files.emplace_back(Json::object());
    file["path"] = reader.PathText(at + ".path");
    const uint8_t encoding = reader.U8(at + ".encoding");
    // A byte past the table is shown as "unknown (n)", and its lines are decoded with
    // TextEncoding::None.
    file["encoding"] = encoding < RestoreEncodings.size()
                           ? std::string(RestoreEncodings[encoding])
                           : "unknown (" + std::to_string(encoding) + ")";
    const TextEncoding textEncoding =
        encoding < RestoreEncodings.size() ? TextEncoding(encoding) : TextEncoding::None;
    const uint32_t hunkCount =
        reader.Count(RecordLayout::CountSize, HunkHeaderSize, at + ".hunk count");
    Json &hunks = file["hunks"] = Json::array();
    for (uint32_t h = 0; h < hunkCount; ++h) {
      reader.CountItem();
      const std::string where = at + ".hunks[" + std::to_string(h) + "]";
      Json &hunk = hunks.emplace_back(Json::object());
      hunk["position"] = reader.U32(where + ".position");
      const uint32_t after = reader.U32(where + ".after count");
      const uint32_t before = reader.U32(where + ".before count");
      // The after lines are read before the before lines, in the order their counts were read.
      for (const auto &[key, lineCount] :
           {std::pair{"after", after}, std::pair{"before", before}}) {
        Json &lines = hunk[key] = Json::array();
        for (uint32_t l = 0; l < lineCount; ++l) {
          reader.CountItem();
          const std::string name = where + "." + key + "[" + std::to_string(l) + "]";
          bool cut = false;
          // Each line carries its own 32-bit byte size before its bytes.
          const uint32_t size = reader.U32(name + " size");
          const std::string bytes = reader.Text(size, name, cut);
          // The line is kept in its shortened form, and the warning gives its full size.
          if (cut)
            reader.Warn(name, "shown cut; the line has " + std::to_string(size) + " bytes");
          lines.push_back(TextCodec::Decode(reinterpret_cast<const uint8_t *>(bytes.data()),
                                            bytes.size(), textEncoding));
        }
      }
    }
  }
}

} // namespace kindrel
