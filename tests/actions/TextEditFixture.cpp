/*
 * Helpers for the text-edit tests: they build the bodies of the N6 (settings) and N5 (string) step
 * records and installers made of numbered steps, and they read a written package back. Blocks
 * finds the package start through the trailer, walks the info records and then the step records,
 * and uses BodySize to skip each body according to its id. It returns the step bodies without the
 * seals, and RestoreOf decodes an N8 body into its path, encoding and hunks.
 */
#include "TextEditFixture.h"

#include "actions/text/RestoreLinesRecord.h"
#include "engine/InstallerDigest.h"
#include "actions/text/TVxActionGTASettings.h"
#include "actions/text/TVxActionReplaseString.h"

namespace kindrel {

namespace {

// Reads a little-endian 32-bit value and throws instead of reading past the end of the string.
uint32_t U32At(const std::string &bytes, size_t at) {
  if (at + 4 > bytes.size())
    throw std::runtime_error("file ends inside a count at " + std::to_string(at));
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The body length of the record whose body starts at `at`.
size_t BodySize(const std::string &id, const std::string &bytes, size_t at) {
  // A V1 body is a fixed record followed by a variable text whose length is stored 2062 bytes into
  // the body.
  if (id == "V1")
    return TVxModDescriptionData::RecordSize + U32At(bytes, at + 2062);
  // V9 and N10 bodies have the fixed size of a digest.
  if (id == "V9" || id == "N10")
    return InstallerDigest::Size;
  // Every other body starts with a 32-bit entry count.
  const uint32_t count = U32At(bytes, at);
  // Each N2 or N7 entry is one 1024-byte path; for example, one path gives 4 + 1024 = 1028 bytes.
  if (id == "N2" || id == "N7")
    return 4 + size_t(count) * 1024;
  if (id == "N8") {
    size_t size = 4;
    for (uint32_t i = 0; i < count; ++i) {
      // The hunk count is stored in the last four bytes of each file's header.
      const uint32_t hunks = U32At(bytes, at + size + RestoreLinesRecord::FileHeaderSize - 4);
      size += RestoreLinesRecord::FileHeaderSize;
      for (uint32_t h = 0; h < hunks; ++h) {
        // The two line counts for the hunk sit 4 and 8 bytes into its header; adding them as
        // 64-bit values keeps the sum from wrapping.
        const uint64_t lines = uint64_t(U32At(bytes, at + size + 4)) + U32At(bytes, at + size + 8);
        size += RestoreLinesRecord::HunkHeaderSize;
        for (uint64_t l = 0; l < lines; ++l)
          size += 4 + U32At(bytes, at + size);
      }
    }
    return size;
  }
  if (id == "N5")
    return 4 + size_t(count) * TVxActionReplaseString::RecordSize;
  if (id == "N6")
    return 4 + size_t(count) * TVxActionGTASettings::RecordSize;
  if (id == "N1") {
    size_t size = 4;
    for (uint32_t i = 0; i < count; ++i)
      size += 1028 + U32At(bytes, at + size + 1024);
    return size;
  }
  // An id with no known layout stops the walk, because the next record's position cannot be found.
  throw std::runtime_error("no reader for a " + id + " body");
}

} // namespace

PackageBody TextEditFixture::Settings(const std::vector<SettingsEdit> &records) {
  PackageBody body;
  body.U32(uint32_t(records.size())); // RecordCount
  // Path, key and value are each written as fixed 1024-byte text fields, with one ModelLink byte
  // after the path.
  for (const SettingsEdit &edit : records)
    body.Text(edit.path, 1024)   // Path
        .U8(edit.modelLink)      // ModelLink
        .Text(edit.key, 1024)    // SearchKey
        .Text(edit.value, 1024); // ReplaceValue
  return body;
}

PackageBody TextEditFixture::Strings(const std::vector<StringEdit> &records) {
  PackageBody body;
  body.U32(uint32_t(records.size())); // RecordCount
  for (const StringEdit &edit : records)
    body.U32(edit.searchType)     // SearchType
        .U32(edit.replaseType)    // ReplaseType
        .Text(edit.path, 1024)    // Path
        .Text(edit.search, 1024)  // SearchText
        .Text(edit.replace, 1024) // ReplaseText
        .U8(edit.inserting);      // Inserting
  return body;
}

std::string
TextEditFixture::TextInstaller(const std::vector<std::pair<uint32_t, PackageBody>> &steps) {
  PackageWriter writer = ModPackage();
  for (const auto &[number, body] : steps)
    writer.AddStepRecord(number, body);
  return WriteInstaller(writer);
}

TextEditFixture::Restore TextEditFixture::RestoreOf(const Block &block) {
  EXPECT_EQ(block.id, "N8");
  const std::string &body = block.body;
  Restore restore;
  EXPECT_EQ(U32At(body, 0), 1u) << "one file per record";
  // The path is read up to its first zero byte within the 1024-byte field, and the encoding byte
  // follows the field directly.
  restore.path = std::string(body.c_str() + 4);
  restore.encoding = uint8_t(body.at(4 + 1024));
  size_t at = 4 + RestoreLinesRecord::FileHeaderSize;
  const uint32_t hunks = U32At(body, at - 4);
  const auto lines = [&](uint32_t count) {
    std::vector<std::string> read;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t size = U32At(body, at);
      read.push_back(body.substr(at + 4, size));
      at += 4 + size;
    }
    return read;
  };
  // Each hunk holds its position and two line counts, followed by the "after" lines and then the
  // "before" lines, each line prefixed by its length.
  for (uint32_t h = 0; h < hunks; ++h) {
    TextFile::Hunk &hunk = restore.hunks.emplace_back();
    hunk.position = U32At(body, at);
    const uint32_t after = U32At(body, at + 4), before = U32At(body, at + 8);
    at += RestoreLinesRecord::HunkHeaderSize;
    hunk.after = lines(after);
    hunk.before = lines(before);
  }
  EXPECT_EQ(at, body.size()) << "the body holds nothing else";
  return restore;
}

std::vector<TextEditFixture::Block> TextEditFixture::Blocks(const std::string &path) const {
  // The path is absolute, so the temporary directory's prefix is removed before reading.
  const std::string bytes = dir.ReadFile(path.substr(dir.Path().size()));
  // The trailer holds the image length, which is where the package starts.
  size_t at = U32At(bytes, bytes.size() - 4);
  std::vector<Block> blocks;
  // The first pass reads the info records and the second reads the steps; each list starts with
  // its count.
  for (bool info : {true, false}) {
    const uint32_t count = U32At(bytes, at);
    at += 4;
    for (uint32_t i = 0; i < count; ++i) {
      // The id is the letter followed by the decimal number, so 'N' with 10 becomes "N10".
      const std::string id = bytes.at(at) + std::to_string(U32At(bytes, at + 1));
      at += 5;
      const size_t size = BodySize(id, bytes, at);
      // A body must end before the 4-byte trailer.
      if (at + size > bytes.size() - 4)
        throw std::runtime_error(id + " body runs past the package");
      // Seals are the journal's, not the edits' (checked on their own).
      if (!info && id != "N10")
        blocks.push_back({id, bytes.substr(at, size)});
      at += size;
    }
  }
  return blocks;
}

} // namespace kindrel
