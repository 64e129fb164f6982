#include "ArchiveStepFormat.h"

#include "BodyReader.h"
#include "ManifestNode.h"
#include "RecordLayout.h"

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;
using RecordLayout::EntryNameSize;
using RecordLayout::PathSize;

PackageBody Build(const ManifestNode &record, bool withData) {
  record.AllowKeys({"id", "items"});
  const auto items = record.Field("items").Items();
  PackageBody body;
  body.U32(uint32_t(items.size()));
  for (const ManifestNode &item : items) {
    if (withData)
      item.AllowKeys({"archive", "entry", "source"});
    else
      item.AllowKeys({"archive", "entry", "size"});
    body.Text(item.Field("archive").PackagePath(PathSize), PathSize);
    body.Text(item.Field("entry").Text(EntryNameSize), EntryNameSize);
    if (!withData) {
      const auto size = item.OptionalField("size");
      body.U32(size ? uint32_t(size->Unsigned(UINT32_MAX)) : 0);
      continue;
    }
    const ManifestNode source = item.Field("source");
    const ManifestNode::SourceFile data = source.Source();
    body.U32(data.size);
    if (!body.File(data.nativePath))
      source.Fail("cannot read " + data.nativePath);
  }
  return body;
}

void Read(BodyReader &reader, Json &record, bool withData) {
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, RecordLayout::ArchiveItemRecordSize, "item count");
  Json &items = record["items"] = Json::array();
  for (uint32_t i = 0; i < count; ++i) {
    reader.CountItem();
    const std::string at = "items[" + std::to_string(i) + "]";
    Json &item = items.emplace_back(Json::object());
    item["archive"] = reader.PathText(at + ".archive");
    item["entry"] = reader.FixedText(EntryNameSize, at + ".entry");
    const uint32_t size = reader.U32(at + ".size");
    item["size"] = size;
    if (withData)
      item["offset"] = reader.Skip(size, at + " data");
  }
}

} // namespace

PackageBody ArchiveStepFormat::BuildInstall(const ManifestNode &record) {
  return Build(record, true);
}

void ArchiveStepFormat::ReadInstall(BodyReader &reader, Json &record) {
  Read(reader, record, true);
}

PackageBody ArchiveStepFormat::BuildDelete(const ManifestNode &record) {
  return Build(record, false);
}

void ArchiveStepFormat::ReadDelete(BodyReader &reader, Json &record) {
  Read(reader, record, false);
}

} // namespace kindrel
