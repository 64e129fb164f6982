/*
 * Reads an uninstaller package through ScannedPackage and turns its step records into a flat list
 * of changes. Read clears title and changes, walks each step and, where the handed map holds the
 * step's offset, reads the record from that hand-up file instead. Add reads only the record header
 * and resource prefix, classifies the record through UndoResource and keeps one change per file or
 * archive entry. Restore-lines records are read whole and parsed into one change per hunk.
 */
#include "UninstallerChanges.h"

#include "ScannedPackage.h"

#include "actions/text/RestoreLinesRecord.h"
#include "engine/LittleEndian.h"
#include "engine/RecordLayout.h"
#include "engine/TVxActionManager.h"

#include <algorithm>

namespace kindrel {

namespace {

// A hunk is named by the first line it leaves, or, for lines it deleted,
// by the first it found.
std::string LineName(const TextFile::Hunk &hunk, TextEncoding encoding) {
  // A hunk that only deleted lines has an empty after, so it is named by the first line it removed
  // instead.
  const std::vector<std::string> &lines = hunk.after.empty() ? hunk.before : hunk.after;
  if (lines.empty())
    return {};
  const std::string &line = lines.front();
  // The line is decoded from the text file's own encoding and trimmed, so surrounding spaces never
  // reach the name.
  return std::string(TextCodec::Trim(
      TextCodec::Decode(reinterpret_cast<const uint8_t *>(line.data()), line.size(), encoding)));
}

} // namespace

bool UninstallerChanges::Read(const std::string &path,
                              const std::map<int64_t, std::string> &handed) {
  title.clear();
  changes.clear();
  // If the uninstaller cannot be loaded, title and changes stay empty from the clearing above.
  ScannedPackage scan(files_, dialogs_);
  if (!scan.Load(path))
    return false;
  title = scan.Actions().modDescription.ModTitle();
  for (const ScannedPackage::Step &step : scan.Steps()) {
    Span span{path, step.at, step.end};
    const auto standIn = handed.find(step.at);
    // A step named in handed is read only from its hand-up file; if that file fails, the step is
    // dropped, not read from the uninstaller.
    if (standIn != handed.end() && !HandedSpan(standIn->second, span))
      continue;
    Add(span);
  }
  return true;
}

bool UninstallerChanges::HandedSpan(const std::string &path, Span &span) {
  // A hand-up file is a package of one step record.
  ScannedPackage scan(files_, dialogs_);
  if (!scan.Load(path))
    return false;
  const std::vector<ScannedPackage::Step> steps = scan.Steps();
  if (steps.empty())
    return false;
  // Only the first step record of the hand-up file is used.
  span = {path, steps.front().at, steps.front().end};
  return true;
}

std::vector<uint8_t> UninstallerChanges::Bytes(const Span &span, size_t limit) const {
  auto file = files_.OpenRead(span.path, ShareMode::ReadWrite);
  // The length is clamped to zero when to lies before from, and capped at limit. A file that
  // cannot be opened or reads short gives an empty vector.
  std::vector<uint8_t> bytes(std::min(size_t(std::max<int64_t>(span.to - span.from, 0)), limit));
  if (!file || file->ReadAt(span.from, bytes.data(), bytes.size()) != bytes.size())
    bytes.clear();
  return bytes;
}

void UninstallerChanges::Add(const Span &span) {
  // Records of files and entries hold their bytes: only the start is read.
  const std::vector<uint8_t> head =
      Bytes(span, RecordLayout::RecordHeaderSize + UndoResource::PrefixSize);
  // A record shorter than its header adds nothing.
  if (head.size() < RecordLayout::RecordHeaderSize)
    return;
  // The id is the type byte followed by the decimal value of the next four bytes read
  // little-endian; for example a type byte 'X' and bytes 07 00 00 00 give "X7".
  const std::string id =
      std::string(1, char(head[0])) + std::to_string(LittleEndian::ReadU32(head.data() + 1));
  const UndoResource::Resource resource =
      UndoResource::Of(id, head.data() + RecordLayout::RecordHeaderSize,
                       head.size() - RecordLayout::RecordHeaderSize);
  switch (resource.kind) {
  case UndoResource::Kind::File:
  case UndoResource::Kind::Entry:
    // A file copied over twice by one mod is still one change.
    if (std::none_of(changes.begin(), changes.end(), [&](const Change &c) {
          return c.kind == resource.kind && c.key == resource.key;
        }))
      changes.push_back({resource.kind, resource.key, resource.name, TextEncoding::None, {}, {}});
    break;
  case UndoResource::Kind::Lines:
    // Lines records are read in full, since the parsed hunks need every line they hold.
    AddLines(Bytes(span));
    break;
  case UndoResource::Kind::Folders:
  case UndoResource::Kind::None:
    break;
  }
}

void UninstallerChanges::AddLines(const std::vector<uint8_t> &record) {
  if (record.size() < RecordLayout::RecordHeaderSize)
    return;
  std::string path;
  TextEncoding encoding = TextEncoding::None;
  std::vector<TextFile::Hunk> hunks;
  // A record that does not parse adds no change.
  if (!RestoreLinesRecord::Parse(record.data() + RecordLayout::RecordHeaderSize,
                                 record.size() - RecordLayout::RecordHeaderSize, path, encoding,
                                 hunks))
    return;
  std::string shown = path;
  // Only the shown name uses forward slashes; the key is still made from the path as stored.
  std::replace(shown.begin(), shown.end(), '\\', '/');
  // Each hunk becomes its own change with the same key, so one text file can appear several times;
  // its lines are moved out of the parsed hunks.
  for (TextFile::Hunk &hunk : hunks)
    changes.push_back({UndoResource::Kind::Lines, UndoResource::PathKey(path),
                       shown + " line " + LineName(hunk, encoding), encoding,
                       std::move(hunk.before), std::move(hunk.after)});
}

} // namespace kindrel
