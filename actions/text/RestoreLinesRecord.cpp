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

} // namespace

std::vector<uint8_t> RestoreLinesRecord::Body(const std::string &path, TextEncoding encoding,
                                              const std::vector<TextFile::Hunk> &hunks) {
  std::vector<uint8_t> body;
  LittleEndian::AppendU32(body, 1);
  LittleEndian::AppendFixedText(body, path, PathSize);
  body.push_back(uint8_t(encoding));
  LittleEndian::AppendU32(body, uint32_t(hunks.size()));
  for (const TextFile::Hunk &hunk : hunks) {
    LittleEndian::AppendU32(body, hunk.position);
    LittleEndian::AppendU32(body, uint32_t(hunk.after.size()));
    LittleEndian::AppendU32(body, uint32_t(hunk.before.size()));
    AppendLines(body, hunk.after);
    AppendLines(body, hunk.before);
  }
  return body;
}

} // namespace kindrel
