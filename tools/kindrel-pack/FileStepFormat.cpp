/*
 * Converts the file-step records between manifest JSON and package bytes. The Build functions
 * write a u32 count followed by PathSize path fields; copies also put a u32 size and the file's
 * bytes after each path. The Read functions walk the same layout with a BodyReader. They record
 * paths, sizes and data offsets without loading any file data.
 */
#include "FileStepFormat.h"

#include "BodyReader.h"
#include "ManifestNode.h"
#include "engine/RecordLayout.h"

namespace kindrel {

using Json = nlohmann::ordered_json;
using RecordLayout::PathSize;

PackageBody FileStepFormat::BuildCopy(const ManifestNode &record) {
  // AllowKeys runs before any Field lookup, so an unknown key is reported before a missing one.
  record.AllowKeys({"id", "files"});
  const auto files = record.Field("files").Items();
  PackageBody body;
  body.U32(uint32_t(files.size()));
  for (const ManifestNode &file : files) {
    file.AllowKeys({"path", "source"});
    const std::string path = file.Field("path").PackagePath(PathSize);
    const ManifestNode source = file.Field("source");
    const ManifestNode::SourceFile data = source.Source();
    body.Text(path, PathSize).U32(data.size);
    if (!body.File(data.nativePath))
      source.Fail("cannot read " + data.nativePath);
  }
  return body;
}

void FileStepFormat::ReadCopy(BodyReader &reader, Json &record) {
  // Each file needs at least FileHeaderSize bytes, so a count that cannot fit in what remains
  // stops before any entry is listed.
  const uint32_t count =
      reader.Count(RecordLayout::CountSize, RecordLayout::FileHeaderSize, "file count");
  Json &files = record["files"] = Json::array();
  for (uint32_t i = 0; i < count; ++i) {
    // Counted before reading, so a large count stops at MaxItems instead of growing the JSON
    // without bound.
    reader.CountItem();
    const std::string at = "files[" + std::to_string(i) + "]";
    Json &file = files.emplace_back(Json::object());
    file["path"] = reader.PathText(at + ".path");
    const uint32_t size = reader.U32(at + ".size");
    file["size"] = size;
    // Skip checks that the data fits and returns where it starts; the bytes themselves are not
    // read.
    file["offset"] = reader.Skip(size, at + " data");
  }
}

PackageBody FileStepFormat::BuildDelete(const ManifestNode &record) {
  record.AllowKeys({"id", "paths"});
  const auto paths = record.Field("paths").Items();
  PackageBody body;
  body.U32(uint32_t(paths.size()));
  for (const ManifestNode &path : paths)
    body.Text(path.PackagePath(PathSize), PathSize);
  return body;
}

namespace {

void ReadPaths(BodyReader &reader, Json &record, const char *key, const char *what) {
  // Each path field takes PathSize bytes, which is therefore the least each counted item needs.
  const uint32_t count = reader.Count(RecordLayout::CountSize, PathSize, what);
  Json &paths = record[key] = Json::array();
  for (uint32_t i = 0; i < count; ++i) {
    reader.CountItem();
    // Labels read like "folders[3]", so warnings and stops name the exact entry.
    paths.push_back(reader.PathText(std::string(key) + "[" + std::to_string(i) + "]"));
  }
}

} // namespace

void FileStepFormat::ReadDelete(BodyReader &reader, Json &record) {
  ReadPaths(reader, record, "paths", "path count");
}

void FileStepFormat::ReadRemoveFolder(BodyReader &reader, Json &record) {
  ReadPaths(reader, record, "folders", "folder count");
}

} // namespace kindrel
