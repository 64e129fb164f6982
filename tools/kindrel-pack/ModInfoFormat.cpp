/*
 * Turns the manifest's descriptive records into package bytes and reads those bytes back into JSON
 * for inspection, with one Build and Read pair per record. Each Build first limits the record's
 * keys with AllowKeys and reads its fields through ManifestNode, so a bad value throws naming its
 * place. It writes those fields into a PackageBody in exactly the order the matching Read takes
 * them from a BodyReader. Fixed text fields take PathSize bytes each. Variable parts, the
 * description text and the screenshot pictures, are preceded by their 32-bit size.
 */
#include "ModInfoFormat.h"

#include "BodyReader.h"
#include "ManifestNode.h"
#include "engine/RecordLayout.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kindrel {

using RecordLayout::PathSize;

namespace {

// The extension is lowercased before the comparison, so "Shot.PNG" gives 4 and "a.JPEG" gives 1. A
// missing or unknown extension reaches Fail, which is [[noreturn]], so the function never falls
// off its end.
uint8_t ScreenshotTypeFromName(const ManifestNode &source, const std::string &name) {
  std::string extension = std::filesystem::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (extension == ".jpg" || extension == ".jpeg")
    return 1;
  if (extension == ".bmp")
    return 2;
  if (extension == ".gif")
    return 3;
  if (extension == ".png")
    return 4;
  source.Fail("cannot tell the picture type from \"" + name +
              "\"; give \"type\": 1 (JPEG), 2 (BMP), 3 (GIF) or 4 (PNG)");
}

} // namespace

PackageBody ModInfoFormat::BuildDescription(const ManifestNode &record) {
  // "id" is accepted here but not written into the body.
  record.AllowKeys({"id", "mode", "type_mod", "id_mod", "id_game", "default_path", "publish",
                    "title", "description"});
  const auto mode = uint8_t(record.Field("mode").Unsigned(255));
  const auto typeMod = uint32_t(record.Field("type_mod").Unsigned(UINT32_MAX));
  const auto idMod = uint32_t(record.Field("id_mod").Unsigned(UINT32_MAX));
  const auto idGame = uint32_t(record.Field("id_game").Unsigned(UINT32_MAX));
  std::string defaultPath = record.Field("default_path").Text(PathSize);
  // Text bounds the field to PathSize first; only then are slashes turned into backslashes, so
  // "models/cars" is stored as "models\cars".
  std::replace(defaultPath.begin(), defaultPath.end(), '/', '\\');
  const auto publish = uint8_t(record.Field("publish").Unsigned(255));
  const std::string title = record.Field("title").Text(PathSize);
  // The description is optional, and an absent one writes a zero size and no bytes. The
  // dereference in the size check is reached only when text is non-empty, which means the field
  // exists.
  const auto description = record.OptionalField("description");
  const std::string text = description ? description->String() : std::string();
  // Checked before anything goes into body, so an oversized text throws and no partial record is
  // built.
  if (text.size() > RecordLayout::MaxInfoTextSize)
    description->Fail(std::to_string(text.size()) + " bytes, at most " +
                      std::to_string(RecordLayout::MaxInfoTextSize) + " fit");
  PackageBody body;
  // The byte order is mode, type_mod, id_mod, id_game, default_path, publish, title, text size and
  // text; ReadDescription reads them in the same order.
  body.U8(mode).U32(typeMod).U32(idMod).U32(idGame).Text(defaultPath, PathSize);
  body.U8(publish).Text(title, PathSize).U32(uint32_t(text.size())).Bytes(text);
  return body;
}

void ModInfoFormat::ReadDescription(BodyReader &reader, nlohmann::ordered_json &record) {
  record["mode"] = reader.U8("mode");
  record["type_mod"] = reader.U32("type_mod");
  record["id_mod"] = reader.U32("id_mod");
  record["id_game"] = reader.U32("id_game");
  record["default_path"] = reader.FixedText(PathSize, "default_path");
  record["publish"] = reader.U8("publish");
  record["title"] = reader.FixedText(PathSize, "title");
  const uint32_t size = reader.U32("description size");
  bool cut = false;
  // When reader.Text reports the text was cut short, the declared size is kept beside it so the
  // report shows how many bytes were claimed.
  record["description"] = reader.Text(size, "description", cut);
  if (cut)
    record["description_size"] = size;
}

PackageBody ModInfoFormat::BuildScreenshots(const ManifestNode &record) {
  record.AllowKeys({"id", "screenshots"});
  const auto screenshots = record.Field("screenshots").Items();
  PackageBody body;
  // The count is a 32-bit number. Each shot then gets a type byte, a 32-bit size and the file's
  // bytes.
  body.U32(uint32_t(screenshots.size()));
  for (const ManifestNode &shot : screenshots) {
    shot.AllowKeys({"type", "source"});
    const ManifestNode source = shot.Field("source");
    const ManifestNode::SourceFile file = source.Source();
    uint8_t type = 0;
    // An explicit type is read as a byte and must be 1 through 4. Without one, the type is taken
    // from the source name's extension.
    if (const auto given = shot.OptionalField("type")) {
      type = uint8_t(given->Unsigned(255));
      if (type < 1 || type > 4)
        given->Fail("expected 1 (JPEG), 2 (BMP), 3 (GIF) or 4 (PNG), found " +
                    std::to_string(type));
    } else {
      type = ScreenshotTypeFromName(source, source.String());
    }
    // The size written is the one Source gave, placed ahead of the bytes that File appends. A
    // false return from File becomes an error placed at the source.
    body.U8(type).U32(file.size);
    if (!body.File(file.nativePath))
      source.Fail("cannot read " + file.nativePath);
  }
  return body;
}

void ModInfoFormat::ReadScreenshots(BodyReader &reader, nlohmann::ordered_json &record) {
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, RecordLayout::ScreenshotHeaderSize, "screenshot count");
  auto &shots = record["screenshots"] = nlohmann::ordered_json::array();
  for (uint32_t i = 0; i < count; ++i) {
    reader.CountItem();
    const std::string at = "screenshots[" + std::to_string(i) + "]";
    auto &shot = shots.emplace_back(nlohmann::ordered_json::object());
    const uint8_t type = reader.U8(at + ".type");
    shot["type"] = type;
    // An unknown type only warns, so the remaining shots are still read.
    if (type < 1 || type > 4)
      reader.Warn(at + ".type", "unknown picture type " + std::to_string(type));
    const uint32_t size = reader.U32(at + ".size");
    shot["size"] = size;
    // Picture bytes are skipped, not decoded; the report keeps their size and offset.
    shot["offset"] = reader.Skip(size, at + " picture");
  }
}

PackageBody ModInfoFormat::BuildAuthor(const ManifestNode &record) {
  record.AllowKeys({"id", "name", "mail", "web"});
  PackageBody body;
  body.Text(record.Field("name").Text(PathSize), PathSize);
  // mail and web are optional, and a missing one still writes its full PathSize field, empty, so
  // all three fields keep fixed positions.
  for (const char *key : {"mail", "web"}) {
    const auto field = record.OptionalField(key);
    body.Text(field ? field->Text(PathSize) : std::string(), PathSize);
  }
  return body;
}

void ModInfoFormat::ReadAuthor(BodyReader &reader, nlohmann::ordered_json &record) {
  // Reads the three fixed fields in the order BuildAuthor writes them.
  for (const char *key : {"name", "mail", "web"})
    record[key] = reader.FixedText(PathSize, key);
}

PackageBody ModInfoFormat::BuildUploader(const ManifestNode &record) {
  record.AllowKeys({"id", "name"});
  PackageBody body;
  // The uploader record is a single PathSize name field.
  body.Text(record.Field("name").Text(PathSize), PathSize);
  return body;
}

void ModInfoFormat::ReadUploader(BodyReader &reader, nlohmann::ordered_json &record) {
  record["name"] = reader.FixedText(PathSize, "name");
}

} // namespace kindrel
