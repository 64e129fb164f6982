/*
 * Writes and reads the body of a one-file line-restore record. Body lays out one file's hunks with
 * a file count of 1. Parse walks the same layout through BodyCursor, which refuses any read past
 * the end. It accepts only a body of exactly one file that is used up to its last byte.
 */
#include "RestoreLinesRecord.h"

#include "engine/LittleEndian.h"

namespace kindrel {

namespace {

void AppendLines(std::vector<uint8_t> &body, const std::vector<std::string> &lines) {
  for (const std::string &line : lines) {
    LittleEndian::AppendU32(body, uint32_t(line.size()));
    body.insert(body.end(), line.begin(), line.end());
  }
}

// Reads from a body, never past its end.
class BodyCursor {
public:
  BodyCursor(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool U32(uint32_t &value) {
    if (size_ - at_ < 4)
      return false;
    value = LittleEndian::ReadU32(data_ + at_);
    at_ += 4;
    return true;
  }
  bool Bytes(size_t n, const uint8_t *&p) {
    // Written as size_ - at_ rather than at_ + n: at_ never exceeds size_, so the subtraction
    // cannot wrap and a huge n cannot overflow a sum.
    if (size_ - at_ < n)
      return false;
    p = data_ + at_;
    at_ += n;
    return true;
  }
  bool Lines(uint32_t count, std::vector<std::string> &lines) {
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t n = 0;
      const uint8_t *p = nullptr;
      if (!U32(n) || !Bytes(n, p))
        return false;
      // A zero byte count gives an empty line; the string holds its own copy of the bytes.
      lines.emplace_back(reinterpret_cast<const char *>(p), n);
    }
    return true;
  }
  bool AtEnd() const { return at_ == size_; }

private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

} // namespace

bool RestoreLinesRecord::Parse(const uint8_t *body, size_t size, std::string &path,
                               TextEncoding &encoding, std::vector<TextFile::Hunk> &hunks) {
  BodyCursor cursor(body, size);
  uint32_t files = 0;
  uint32_t count = 0;
  const uint8_t *header = nullptr;
  // Checked in order, so a file count other than 1 stops before the path is read; files 1, count 0
  // and nothing after parse to an empty hunk list.
  if (!cursor.U32(files) || files != 1 || !cursor.Bytes(PathSize + 1, header) || !cursor.U32(count))
    return false;
  path = LittleEndian::ReadFixedText(header, PathSize);
  encoding = TextEncoding(header[PathSize]);
  hunks.clear();
  for (uint32_t i = 0; i < count; ++i) {
    // The hunk is added before its fields are read, so after a false result the last hunk may be
    // only partly filled.
    TextFile::Hunk &hunk = hunks.emplace_back();
    uint32_t after = 0;
    uint32_t before = 0;
    if (!cursor.U32(hunk.position) || !cursor.U32(after) || !cursor.U32(before) ||
        !cursor.Lines(after, hunk.after) || !cursor.Lines(before, hunk.before))
      return false;
  }
  // Bytes left over after the last hunk make the body invalid, even when every hunk read cleanly.
  return cursor.AtEnd();
}

std::vector<uint8_t> RestoreLinesRecord::Body(const std::string &path, TextEncoding encoding,
                                              const std::vector<TextFile::Hunk> &hunks) {
  std::vector<uint8_t> body;
  LittleEndian::AppendU32(body, 1);
  LittleEndian::AppendFixedText(body, path, PathSize);
  body.push_back(uint8_t(encoding));
  LittleEndian::AppendU32(body, uint32_t(hunks.size()));
  for (const TextFile::Hunk &hunk : hunks) {
    LittleEndian::AppendU32(body, hunk.position);
    // Both counts come before either line list so Parse knows how many lines to read; the after
    // lines are written first, as Parse reads them.
    LittleEndian::AppendU32(body, uint32_t(hunk.after.size()));
    LittleEndian::AppendU32(body, uint32_t(hunk.before.size()));
    AppendLines(body, hunk.after);
    AppendLines(body, hunk.before);
  }
  return body;
}

} // namespace kindrel
