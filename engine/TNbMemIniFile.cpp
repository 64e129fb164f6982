/*
 * Implements the in-memory INI store. Text from a file, a string, lines or bytes is decoded, split
 * and tidied by Parse into a vector of sections; each line is kept with the offset of its first
 * "=". Lookups go through NameIndex hash tables: one over the section names, and one per section
 * over its key names. Each table is built on first use and marked invalid whenever the list it
 * covers changes. UpdateFile writes the sections back through GetStrings, and upper-cased UTF-16
 * forms of the names make matching ignore letter case.
 */
#include "TNbMemIniFile.h"

#include <bit>
#include <fstream>
#include <iterator>
#include <utility>

namespace kindrel {

namespace {

using TextCodec::Trim;

// Names are compared in upper-cased UTF-16 form, so "volume" and "VOLUME" give the same key; no
// trimming happens here.
std::u16string LookupKey(std::string_view name) {
  return TextCodec::UpperCase(TextCodec::Utf8ToUtf16(name));
}

} // namespace

// NameIndex

void TNbMemIniFile::NameIndex::Reset(size_t count) {
  // Every chain head and link starts at -1, the end marker, so a slot that is never added, such as
  // a bare line, cannot be reached.
  heads_.fill(-1);
  next_.assign(count, -1);
  keys_.assign(count, std::u16string());
  valid_ = true;
}

void TNbMemIniFile::NameIndex::Add(int32_t index, std::string_view name) {
  keys_[index] = LookupKey(name);
  const size_t bucket = Hash(keys_[index]) % BucketCount;
  // The new entry goes to the front of its chain: after adding index 2 and then index 5 under
  // equal names, Find meets 5 first.
  next_[index] = heads_[bucket];
  heads_[bucket] = index;
}

int32_t TNbMemIniFile::NameIndex::Find(std::string_view name) const {
  const std::u16string key = LookupKey(name);
  // The full key is compared after the bucket, since different names can share a bucket.
  for (int32_t i = heads_[Hash(key) % BucketCount]; i >= 0; i = next_[i])
    if (keys_[i] == key)
      return i;
  return -1;
}

// TNbMemIniFile

TNbMemIniFile::TNbMemIniFile() : TNbMemIniFile("data.ini") {}

// Loading happens in the constructor, so the default constructor reads "data.ini" from the current
// folder when that file exists.
TNbMemIniFile::TNbMemIniFile(std::string fileName, TextEncoding encoding)
    : TNbCustomIniFile(std::move(fileName)), encoding_(encoding) {
  LoadFile();
}

uint32_t TNbMemIniFile::Hash(std::u16string_view units) {
  uint32_t h = 0;
  // Example: "AB" gives 0x41, then rotl(0x41, 2) ^ 0x42 = 0x146, which falls in bucket 0x46 (70).
  for (char16_t c : units)
    h = std::rotl(h, 2) ^ c;
  return h;
}

uint32_t TNbMemIniFile::Hash(std::string_view text) {
  return Hash(TextCodec::Utf8ToUtf16(text));
}

TNbMemIniFile::Line TNbMemIniFile::MakeLine(std::string text) {
  // The first "=" splits the name from the value, so a value may itself hold "=": "a=b=c" has the
  // name "a" and the value "b=c".
  const size_t equals = text.find('=');
  return Line{std::move(text), equals};
}

void TNbMemIniFile::LoadFile() {
  if (FileName().empty())
    return;
  // A missing or unreadable file leaves the store empty.
  std::ifstream in(FileName(), std::ios::binary);
  if (!in)
    return;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  size_t bomLength = 0;
  const TextEncoding marked = TextCodec::DetectByteOrderMark(bytes.data(), bytes.size(), bomLength);
  // With no requested encoding the mark decides, and encoding_ keeps it for UpdateFile; a file
  // without a mark leaves it as None.
  if (encoding_ == TextEncoding::None)
    encoding_ = marked;
  else if (marked != encoding_)
    bomLength = 0; // another encoding's mark is text in this one
  ParseText(bytes.data() + bomLength, bytes.size() - bomLength, encoding_);
}

void TNbMemIniFile::ParseText(const uint8_t *data, size_t size, TextEncoding encoding) {
  Parse(TextCodec::SplitLines(TextCodec::Decode(data, size, encoding)));
}

void TNbMemIniFile::SetDataString(std::string_view text) {
  // The text is taken as UTF-8 already and split without decoding.
  Parse(TextCodec::SplitLines(text));
}

void TNbMemIniFile::SetStrings(const std::vector<std::string> &lines) {
  Parse(lines);
}

void TNbMemIniFile::SetDataStream(const TMemoryStream &stream) {
  SetDataMemory(stream.Bytes().data(), stream.Size());
}

void TNbMemIniFile::SetDataMemory(const void *buffer, size_t size) {
  const auto *data = static_cast<const uint8_t *>(buffer);
  size_t bomLength = 0;
  // Detects the mark on each call and leaves encoding_ as it was, so UpdateFile still writes in
  // the encoding set at construction.
  const TextEncoding encoding = TextCodec::DetectByteOrderMark(data, size, bomLength);
  ParseText(data + bomLength, size - bomLength, encoding);
}

void TNbMemIniFile::Parse(const std::vector<std::string> &lines) {
  sections_.clear();
  // The old sections are gone, so the section index is rebuilt on the next lookup; each new
  // Section starts with an invalid key index.
  sectionIndex_.Invalidate();
  for (const std::string &raw : lines) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';')
      continue;
    // Tested before the "=" split, so "[a=b]" becomes a section named "a=b".
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back(Section{std::string(Trim(line.substr(1, line.size() - 2))), {}, {}});
      continue;
    }
    // Key lines and bare lines before the first header have no section to join and are dropped.
    if (sections_.empty())
      continue;
    const size_t equals = line.find('=');
    std::string text;
    if (equals == std::string_view::npos) {
      text = line;
    } else {
      // Spaces around "=" are removed: "  Width = 640 " is stored as "Width=640".
      text = Trim(line.substr(0, equals));
      text += '=';
      text += Trim(line.substr(equals + 1));
    }
    sections_.back().lines.push_back(MakeLine(std::move(text)));
  }
}

const TNbMemIniFile::Section *TNbMemIniFile::FindSection(std::string_view name) const {
  // Rebuilt from all sections in order whenever Parse or WriteString invalidated it. The returned
  // pointer points into sections_ and does not survive a later push_back, which may reallocate.
  if (!sectionIndex_.Valid()) {
    sectionIndex_.Reset(sections_.size());
    for (size_t i = 0; i < sections_.size(); ++i)
      sectionIndex_.Add(int32_t(i), sections_[i].name);
  }
  const int32_t index = sectionIndex_.Find(name);
  return index < 0 ? nullptr : &sections_[index];
}

TNbMemIniFile::Section *TNbMemIniFile::FindSection(std::string_view name) {
  // The non-const overload reuses the const lookup and removes const from its result.
  return const_cast<Section *>(std::as_const(*this).FindSection(name));
}

int32_t TNbMemIniFile::FindKey(const Section &section, std::string_view name) {
  NameIndex &index = section.keys;
  // Static, because the key index is mutable inside Section; bare lines are skipped, so their
  // slots stay out of every chain.
  if (!index.Valid()) {
    index.Reset(section.lines.size());
    for (size_t i = 0; i < section.lines.size(); ++i) {
      const Line &line = section.lines[i];
      if (line.nameLength != std::string::npos)
        index.Add(int32_t(i), std::string_view(line.text).substr(0, line.nameLength));
    }
  }
  return index.Find(name);
}

std::string TNbMemIniFile::ReadString(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const {
  const Section *s = FindSection(section);
  if (!s)
    return std::string(defaultValue);
  const int32_t k = FindKey(*s, name);
  if (k < 0)
    return std::string(defaultValue);
  const Line &line = s->lines[k];
  // nameLength + 1 skips the "="; k only ever refers to key lines, so nameLength is not npos here.
  return line.text.substr(line.nameLength + 1);
}

bool TNbMemIniFile::WriteString(std::string_view section, std::string_view name,
                                std::string_view value) {
  Section *s = FindSection(section);
  // The new section is added with its name untrimmed, and the section index is invalidated because
  // it no longer covers every section.
  if (!s) {
    sections_.push_back(Section{std::string(section), {}, {}});
    sectionIndex_.Invalidate();
    s = &sections_.back();
  }
  std::string text(name);
  text += '=';
  text += value;
  // Lookups do not trim, so a name written with spaces around it is found only when asked for with
  // the same spaces.
  const int32_t k = FindKey(*s, name);
  // Only the last of duplicate keys is replaced, in place, keeping its position; earlier ones
  // remain.
  if (k >= 0)
    s->lines[k] = MakeLine(std::move(text));
  else
    s->lines.push_back(MakeLine(std::move(text)));
  // Invalidated on every write: an added line is not yet in the index, and a replacement may
  // change the letters of the key.
  s->keys.Invalidate();
  return true;
}

void TNbMemIniFile::ReadSection(std::string_view section, std::vector<std::string> &list) const {
  list.clear();
  const Section *s = FindSection(section);
  if (!s)
    return;
  for (const Line &line : s->lines)
    list.push_back(line.nameLength == std::string::npos ? std::string()
                                                        : line.text.substr(0, line.nameLength));
}

void TNbMemIniFile::ReadSections(std::vector<std::string> &list) const {
  list.clear();
  for (const Section &s : sections_)
    list.push_back(s.name);
}

void TNbMemIniFile::ReadSectionValues(std::string_view section,
                                      std::vector<std::string> &list) const {
  list.clear();
  const Section *s = FindSection(section);
  if (!s)
    return;
  for (const Line &line : s->lines)
    list.push_back(line.text);
}

void TNbMemIniFile::GetStrings(std::vector<std::string> &list) const {
  list.clear();
  for (const Section &s : sections_) {
    list.push_back("[" + s.name + "]");
    for (const Line &line : s.lines)
      list.push_back(line.text);
    // Each section, the last one included, is followed by an empty line; comment lines that Parse
    // dropped are not written back.
    list.emplace_back();
  }
}

bool TNbMemIniFile::UpdateFile() const {
  std::vector<std::string> lines;
  GetStrings(lines);
  std::string text;
  for (const std::string &line : lines) {
    text += line;
    text += "\r\n";
  }
  std::vector<uint8_t> bytes = TextCodec::ByteOrderMark(encoding_);
  const std::vector<uint8_t> body = TextCodec::Encode(text, encoding_);
  bytes.insert(bytes.end(), body.begin(), body.end());
  // Opening with trunc empties an existing file before anything is written.
  std::ofstream out(FileName(), std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  // close flushes the stream, so testing fail afterwards also catches a flush that failed.
  out.close();
  return !out.fail();
}

} // namespace kindrel
