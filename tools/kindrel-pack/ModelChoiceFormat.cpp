/*
 * Builds and reads the model choice record in two shapes, told apart by its second 32-bit word:
 * ReplaceMarker starts the paged form, and any other value the single-model form. Both shapes use
 * one per-model layout, written by BuildModel and read by ReadModel: id, picture size, data size,
 * picture bytes, data text. Build takes the shape from the manifest's "form" field. Read takes it
 * from the marker and records any block count or marker that differs from what Build writes.
 */
#include "ModelChoiceFormat.h"

#include "BodyReader.h"
#include "ManifestNode.h"
#include "engine/LittleEndian.h"
#include "engine/RecordLayout.h"

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;

// Writes value as two little-endian bytes; the page count and each page kind use this 16-bit
// width.
PackageBody &U16(PackageBody &body, uint16_t value) {
  uint8_t bytes[2];
  LittleEndian::WriteU16(bytes, value);
  return body.Bytes(bytes, 2);
}

// Fails at node when text exceeds MaxInfoTextSize; otherwise it returns the length for the 32-bit
// size field.
uint32_t TextSize(const ManifestNode &node, const std::string &text) {
  if (text.size() > RecordLayout::MaxInfoTextSize)
    node.Fail(std::to_string(text.size()) + " bytes, at most " +
              std::to_string(RecordLayout::MaxInfoTextSize) + " fit");
  return uint32_t(text.size());
}

// Model header, picture and data text; the same in both forms.
void BuildModel(const ManifestNode &model, PackageBody &body) {
  model.AllowKeys({"id", "picture_source", "data"});
  const ManifestNode picture = model.Field("picture_source");
  const ManifestNode::SourceFile file = picture.Source();
  const ManifestNode dataNode = model.Field("data");
  const std::string data = dataNode.String();
  // Both sizes precede the bytes they describe. The picture size comes from Source, the data size
  // from the string itself.
  body.U32(uint32_t(model.Field("id").Unsigned(UINT32_MAX)))
      .U32(file.size)
      .U32(TextSize(dataNode, data));
  if (!body.File(file.nativePath))
    picture.Fail("cannot read " + file.nativePath);
  // The data text follows the picture with no terminator; the size field written above gives its
  // length.
  body.Bytes(data);
}

void ReadModel(BodyReader &reader, Json &model, const std::string &at) {
  model["id"] = reader.U32(at + ".id");
  const uint32_t pictureSize = reader.U32(at + ".picture_size");
  const uint32_t dataSize = reader.U32(at + ".data size");
  model["picture_size"] = pictureSize;
  // The picture is skipped, and only its size and offset are reported.
  model["picture_offset"] = reader.Skip(pictureSize, at + " picture");
  bool cut = false;
  model["data"] = reader.Text(dataSize, at + ".data", cut);
  if (cut)
    model["data_size"] = dataSize;
}

// Appends pageCount pages to pages. Each location index comes from pages.size(), so later blocks
// continue the numbering: with two blocks of 3 pages, the second block's pages are named pages[3]
// to pages[5].
void ReadPages(BodyReader &reader, Json &pages, uint32_t pageCount) {
  for (uint32_t p = 0; p < pageCount; ++p) {
    reader.CountItem();
    const std::string at = "pages[" + std::to_string(pages.size()) + "]";
    Json &page = pages.emplace_back(Json::object());
    page["kind"] = reader.I16(at + ".kind");
    const uint32_t modelCount = reader.U32(at + " model count");
    const uint32_t textSize = reader.U32(at + ".text size");
    bool cut = false;
    page["text"] = reader.Text(textSize, at + ".text", cut);
    if (cut)
      page["text_size"] = textSize;
    // Checked only now: the count's bytes are followed by the page text.
    if (uint64_t(modelCount) * RecordLayout::ModelHeaderSize > reader.Remaining())
      reader.Stop(reader.Offset(),
                  at + ": model count " + std::to_string(modelCount) + " needs at least " +
                      std::to_string(modelCount * RecordLayout::ModelHeaderSize) + " bytes, only " +
                      std::to_string(reader.Remaining()) + " remain before the trailer");
    Json &models = page["models"] = Json::array();
    for (uint32_t m = 0; m < modelCount; ++m) {
      reader.CountItem();
      ReadModel(reader, models.emplace_back(Json::object()),
                at + ".models[" + std::to_string(m) + "]");
    }
  }
}

} // namespace

PackageBody ModelChoiceFormat::Build(const ManifestNode &record) {
  const ManifestNode formNode = record.Field("form");
  const std::string form = formNode.String();
  PackageBody body;
  if (form == "default") {
    record.AllowKeys({"id", "form", "model"});
    // The default form is a block count of 1 and a marker of 0, then one model.
    body.U32(1).U32(0);
    BuildModel(record.Field("model"), body);
    return body;
  }
  // Fail throws, so only "default" and "replace" get past this point.
  if (form != "replace")
    formNode.Fail("expected \"replace\" or \"default\", found \"" + form + "\"");
  record.AllowKeys({"id", "form", "default_model", "pages"});
  const ManifestNode pagesNode = record.Field("pages");
  const auto pages = pagesNode.Items();
  // The page count is a 16-bit field, so more than 65535 pages are refused rather than wrapped.
  if (pages.size() > UINT16_MAX)
    pagesNode.Fail(std::to_string(pages.size()) + " pages, at most 65535 fit");
  // The replace form is a block count of 1, ReplaceMarker, the default model id and then the
  // 16-bit page count.
  body.U32(1).U32(RecordLayout::ReplaceMarker);
  body.U32(uint32_t(record.Field("default_model").Unsigned(UINT32_MAX)));
  U16(body, uint16_t(pages.size()));
  for (const ManifestNode &page : pages) {
    page.AllowKeys({"kind", "text", "models"});
    const auto models = page.Field("models").Items();
    const ManifestNode textNode = page.Field("text");
    const std::string text = textNode.String();
    // kind is range-checked as a signed 16-bit value and stored as its two's-complement bits, so
    // -1 is written as 0xFFFF.
    U16(body, uint16_t(int16_t(page.Field("kind").Signed(INT16_MIN, INT16_MAX))));
    // Each page is written as kind, model count, text size and text, followed by its models.
    body.U32(uint32_t(models.size())).U32(TextSize(textNode, text)).Bytes(text);
    for (const ManifestNode &model : models)
      BuildModel(model, body);
  }
  return body;
}

void ModelChoiceFormat::Read(BodyReader &reader, Json &record) {
  const uint32_t blockCount = reader.U32("block count");
  const uint32_t marker = reader.U32("marker");
  // Any marker other than ReplaceMarker reads as the default form, and a non-zero marker is
  // recorded so the report shows it.
  if (marker != RecordLayout::ReplaceMarker) {
    record["form"] = "default";
    if (blockCount != 1)
      record["block_count"] = blockCount;
    if (marker != 0)
      record["marker"] = marker;
    ReadModel(reader, record["model"] = Json::object(), "model");
    return;
  }
  record["form"] = "replace";
  if (blockCount != 1)
    record["block_count"] = blockCount;
  record["default_model"] = reader.U32("default_model");
  // Reads the 16-bit page count, with each page's header size passed alongside.
  const uint32_t pageCount = reader.Count(2, RecordLayout::PageHeaderSize, "page count");
  if (blockCount != 1)
    record["page_count"] = pageCount;
  // Every block repeats the page reading with the same page count.
  Json &pages = record["pages"] = Json::array();
  // Each block reads pageCount more pages, so 2 blocks with 3 pages give 6 entries. A page count
  // of 0, or a block count of 0, reads no pages.
  for (uint32_t block = 0; block < blockCount && pageCount != 0; ++block)
    ReadPages(reader, pages, pageCount);
}

} // namespace kindrel
