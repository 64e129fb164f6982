/*
 * Keeps an INI store on a real file through the file-system port, with nothing cached. Each read
 * loads the whole file into a throwaway TNbMemIniFile and queries it. WriteString instead reads
 * the raw lines, changes them with EditLines and rewrites the whole file. Editing raw lines leaves
 * comments, blank lines and spacing as they were, which reparsing through TNbMemIniFile would trim
 * or drop. The file's byte-order mark sets the encoding for reading and for writing back.
 */
#include "TNbIniFile.h"

#include "TNbMemIniFile.h"
#include "TextCodec.h"
#include "platform/FileSystem.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace kindrel {

namespace {

using TextCodec::Trim;

// The upper-cased name of a section header line, or false for other lines.
bool HeaderName(std::string_view line, std::string &name) {
  const std::string_view t = Trim(line);
  // Needs at least "[" and "]", so "[]" counts as a header with an empty name.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']')
    return false;
  name = TextCodec::UpperCase(Trim(t.substr(1, t.size() - 2)));
  return true;
}

// The upper-cased key name of a key line, or false for other lines.
bool KeyName(std::string_view line, std::string &name) {
  const std::string_view t = Trim(line);
  const size_t equals = t.find('=');
  // Comment lines starting with ";" are never keys, even when they hold "=".
  if (t.empty() || t.front() == ';' || equals == std::string_view::npos)
    return false;
  name = TextCodec::UpperCase(Trim(t.substr(0, equals)));
  return true;
}

// Replaces or adds name=value in the last section of that name.
void EditLines(std::vector<std::string> &lines, std::string_view section, std::string_view name,
               std::string_view value) {
  // The new line uses name and value as given, untrimmed; only the lookups below trim and fold
  // letter case.
  std::string line(name);
  line += '=';
  line += value;

  const std::string wantedSection = TextCodec::UpperCase(Trim(section));
  const std::string wantedKey = TextCodec::UpperCase(Trim(name));
  std::string found;
  size_t header = std::string::npos;
  // The loop keeps overwriting header, so with two "[Video]" sections the later one is edited, the
  // same last-found rule that TNbMemIniFile applies.
  for (size_t i = 0; i < lines.size(); ++i)
    if (HeaderName(lines[i], found) && found == wantedSection)
      header = i;
  if (header == std::string::npos) {
    // A new section is added with its name as given and with no blank line between it and the
    // section before.
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::move(line));
    return;
  }

  size_t key = std::string::npos, lastContent = header;
  // The scan stops at the next header. lastContent keeps the last non-blank line, so a new key
  // goes before trailing blank lines: in "[A]", "x=1", "", "[B]" it is inserted at index 2, and
  // the blank line stays before "[B]".
  for (size_t i = header + 1; i < lines.size() && !HeaderName(lines[i], found); ++i) {
    if (!Trim(lines[i]).empty())
      lastContent = i;
    // Again the last matching key wins; earlier duplicates are left as they are.
    if (KeyName(lines[i], found) && found == wantedKey)
      key = i;
  }
  if (key != std::string::npos)
    lines[key] = std::move(line);
  else
    lines.insert(lines.begin() + std::ptrdiff_t(lastContent + 1), std::move(line));
}

} // namespace

TNbIniFile::TNbIniFile(std::string fileName, FileSystem &fileSystem)
    : TNbCustomIniFile(std::move(fileName)), fileSystem_(fileSystem) {}

bool TNbIniFile::ReadFile(std::vector<uint8_t> &bytes) const {
  bytes.clear();
  // A missing file is not an error: it reads as empty, and WriteString goes on to create it.
  if (!fileSystem_.FileExists(FileName()))
    return true;
  const std::unique_ptr<File> file = fileSystem_.OpenRead(FileName(), ShareMode::Read);
  if (!file)
    return false;
  const int64_t size = file->Size();
  if (size < 0)
    return false;
  bytes.resize(size_t(size));
  size_t done = 0;
  // Reads until the expected size or a zero-length read; if the file shrank meanwhile, only the
  // bytes actually read are kept.
  while (done < bytes.size()) {
    const size_t n = file->Read(bytes.data() + done, bytes.size() - done);
    if (n == 0)
      break;
    done += n;
  }
  bytes.resize(done);
  return true;
}

bool TNbIniFile::WriteString(std::string_view section, std::string_view name,
                             std::string_view value) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(bytes))
    return false;
  size_t bomLength = 0;
  // The mark is cut off before decoding and written again by ByteOrderMark below, so a UTF-16 file
  // stays UTF-16.
  const TextEncoding encoding =
      TextCodec::DetectByteOrderMark(bytes.data(), bytes.size(), bomLength);
  std::vector<std::string> lines = TextCodec::SplitLines(
      TextCodec::Decode(bytes.data() + bomLength, bytes.size() - bomLength, encoding));

  EditLines(lines, section, name, value);

  std::string text;
  // Every line, the last one included, gets CR LF, so the rewritten file always ends with a line
  // break.
  for (const std::string &line : lines) {
    text += line;
    text += "\r\n";
  }
  std::vector<uint8_t> out = TextCodec::ByteOrderMark(encoding);
  const std::vector<uint8_t> body = TextCodec::Encode(text, encoding);
  out.insert(out.end(), body.begin(), body.end());

  // All the text is prepared before the file is created, so any failure before this point returns
  // false and leaves the file as it was.
  const std::unique_ptr<File> file = fileSystem_.Create(FileName(), ShareMode::None);
  if (!file)
    return false;
  // Success only when every byte was written.
  return file->Write(out.data(), out.size()) == out.size();
}

void TNbIniFile::Load(TNbMemIniFile &store) const {
  std::vector<uint8_t> bytes;
  if (ReadFile(bytes))
    store.SetDataMemory(bytes.data(), bytes.size());
}

std::string TNbIniFile::ReadString(std::string_view section, std::string_view name,
                                   std::string_view defaultValue) const {
  // An empty name makes the constructor skip loading, so the store starts empty and is filled only
  // by Load; if the read fails it stays empty and the default is returned.
  TNbMemIniFile store("");
  Load(store);
  return store.ReadString(section, name, defaultValue);
}

void TNbIniFile::ReadSection(std::string_view section, std::vector<std::string> &list) const {
  TNbMemIniFile store("");
  Load(store);
  store.ReadSection(section, list);
}

void TNbIniFile::ReadSections(std::vector<std::string> &list) const {
  TNbMemIniFile store("");
  Load(store);
  store.ReadSections(list);
}

void TNbIniFile::ReadSectionValues(std::string_view section, std::vector<std::string> &list) const {
  TNbMemIniFile store("");
  Load(store);
  store.ReadSectionValues(section, list);
}

} // namespace kindrel
