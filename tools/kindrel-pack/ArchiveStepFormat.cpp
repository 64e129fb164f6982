/*
 * Converts the archive steps between manifest records and package bodies. Build writes the install
 * and delete item lists from a ManifestNode, and Read turns the same bytes back into JSON, with
 * one flag choosing whether each item carries file data. ReadRestore only reads: it decodes a
 * restore record, with its lengths, digest and chunk list, into JSON for inspection.
 */
#include "ArchiveStepFormat.h"

#include "BodyReader.h"
#include "ManifestNode.h"
#include "engine/RecordLayout.h"

#include "actions/archives/ImgLayout.h"

#include <cstdio>

namespace kindrel {

namespace {

using Json = nlohmann::ordered_json;
using RecordLayout::EntryNameSize;
using RecordLayout::PathSize;

// Writes a 32-bit item count, then for each item the archive path and entry name in fixed fields
// of PathSize and EntryNameSize bytes, then a 32-bit size. With data, the source file's bytes
// follow the size. Without data, the size is the optional manifest value or 0.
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
    // A file that cannot be read fails on the source node.
    if (!body.File(data.nativePath))
      source.Fail("cannot read " + data.nativePath);
  }
  return body;
}

// Mirrors Build. With data, the size bytes are skipped and the offset Skip returns is kept as the
// item's offset, so the JSON points at the data instead of holding it.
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

// Two 32-bit words, low word first: low 0x10 and high 1 give 0x100000010.
uint64_t U64(BodyReader &reader, const std::string &what) {
  const uint64_t low = reader.U32(what);
  return low | uint64_t(reader.U32(what)) << 32;
}

// Two lowercase hex digits per byte, so 0x0a becomes "0a"; the buffer of 3 holds both digits and
// the terminating null.
std::string Hex(BodyReader &reader, size_t size, const std::string &what) {
  std::string hex;
  for (size_t i = 0; i < size; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", unsigned(reader.U8(what)));
    hex += digits;
  }
  return hex;
}

// The entry's directory record as it was: 32 bytes, of which an IV record
// uses the first 16.
Json FormerRecord(BodyReader &reader, uint8_t layout) {
  Json former = Json::object();
  const std::string what = "former record";
  // The IV fields take 4 + 4 + 4 + 2 + 2 = 16 bytes, and the rest of FormerRecordSize beyond
  // ImgEntryV3Size is skipped.
  if (layout == uint8_t(ImgLayout::RestoreLayout::IV)) {
    former["resource_flags"] = reader.U32(what);
    former["resource_type"] = reader.U32(what);
    former["offset"] = reader.U32(what);
    former["used_sectors"] = reader.U16(what);
    former["padding_flags"] = reader.U16(what);
    reader.Skip(ImgLayout::FormerRecordSize - ImgLayout::ImgEntryV3Size, what);
  } else {
    former["offset"] = reader.U32(what);
    former["sectors"] = reader.U32(what);
    former["name"] = reader.FixedText(ImgLayout::DirNameSize, what + " name");
  }
  return former;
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

void ArchiveStepFormat::ReadRestore(BodyReader &reader, Json &record) {
  using namespace ImgLayout;
  record["archive"] = reader.PathText("archive");
  const uint8_t layout = reader.U8("layout");
  // Layouts 1 to 3 are named, so 2 gives "SA"; any other value is kept as a number, and an unknown
  // undo kind is kept the same way.
  const char *layouts[] = {"VC", "SA", "IV"};
  if (layout >= 1 && layout <= 3)
    record["layout"] = layouts[layout - 1];
  else
    record["layout"] = layout;
  const uint8_t undo = reader.U8("undo");
  record["undo"] = undo == uint8_t(RestoreUndo::None)      ? Json("none")
                   : undo == uint8_t(RestoreUndo::PutBack) ? Json("put back")
                   : undo == uint8_t(RestoreUndo::Remove)  ? Json("remove")
                                                           : Json(undo);
  record["entry"] = reader.FixedText(RecordLayout::EntryNameSize, "entry");
  // The former record is decoded only when undo puts the entry back; otherwise its
  // FormerRecordSize bytes are skipped.
  if (undo == uint8_t(RestoreUndo::PutBack))
    record["former_record"] = FormerRecord(reader, layout);
  else
    reader.Skip(FormerRecordSize, "former record");
  record["img_length_before"] = U64(reader, "img length before");
  record["dir_length_before"] = U64(reader, "dir length before");
  record["keep_length"] = U64(reader, "keep length");
  record["img_length_after"] = U64(reader, "img length after");
  record["dir_length_after"] = U64(reader, "dir length after");
  record["digest"] = Hex(reader, DigestSize, "digest");
  // Only a byte of 1 counts as done.
  record["done"] = reader.U8("done") == 1;
  Json &chunks = record["chunks"] = Json::array();
  // Chunks run until a ChunkEnd file byte, and the end marker is not counted as an item.
  for (size_t i = 0;; ++i) {
    const std::string at = "chunks[" + std::to_string(i) + "]";
    const uint8_t file = reader.U8(at + ".file");
    if (file == ChunkEnd)
      break;
    reader.CountItem();
    Json &chunk = chunks.emplace_back(Json::object());
    chunk["file"] = file == ChunkImg ? Json("img") : file == ChunkDir ? Json("dir") : Json(file);
    if (file != ChunkImg && file != ChunkDir)
      reader.Stop(reader.Offset() - 1, at + ": file " + std::to_string(file) +
                                           " is neither the data file (1) nor the directory (2)");
    chunk["offset"] = U64(reader, at + ".offset");
    const uint32_t size = reader.U32(at + ".size");
    chunk["size"] = size;
    chunk["data_offset"] = reader.Skip(size, at + " bytes");
  }
}

} // namespace kindrel
