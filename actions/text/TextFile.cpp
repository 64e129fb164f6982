#include "TextFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kindrel {

std::vector<std::string> TextFile::Load(const uint8_t *data, size_t size) {
  std::vector<std::string> texts;
  Load(data, size, texts);
  return texts;
}

void TextFile::Load(const uint8_t *data, size_t size, std::vector<std::string> &texts) {
  loaded_.assign(reinterpret_cast<const char *>(data), reinterpret_cast<const char *>(data) + size);
  Parse(texts);
}

void TextFile::Load(std::vector<char> &bytes, std::vector<std::string> &texts) {
  loaded_.swap(bytes);
  Parse(texts);
}

void TextFile::Parse(std::vector<std::string> &texts) {
  const auto *data = reinterpret_cast<const uint8_t *>(loaded_.data());
  const size_t size = loaded_.size();
  size_t bom = 0;
  encoding_ = TextCodec::DetectByteOrderMark(data, size, bom);
  const size_t unit = UnitSize();
  const size_t end = bom + (size - bom) / unit * unit;
  made_.clear();
  lines_.clear();
  const std::string_view bytes(loaded_.data(), end);
  head_.assign(bytes.substr(0, bom));
  tail_.assign(loaded_.data() + end, size - end);
  // UTF-16 text holds NUL bytes in every ASCII character.
  text_ = unit == 2 || end == bom || std::memchr(data + bom, 0, end - bom) == nullptr;
  // The texts of the file loaded before are overwritten in place: a
  // settings step may load one large file once per record, and its lines
  // keep their lengths, so their buffers serve again.
  size_t count = 0;
  // A line from `from` to `to`, its text ending at textEnd.
  const auto add = [&](size_t from, size_t textEnd, size_t to) {
    if (count == texts.size())
      texts.emplace_back();
    lines_.push_back(bytes.substr(from, to - from));
    if (unit == 2)
      texts[count] = TextCodec::Decode(data + from, textEnd - from, encoding_);
    else
      texts[count].assign(bytes.data() + from, textEnd - from);
    ++count;
  };
  size_t start = bom;
  if (unit == 1) {
    // Single-byte text: the next CR and the next LF are found with memchr,
    // each searched again only once passed.
    const auto find = [&](char c, size_t from) {
      // An empty file has no buffer to search, not even an empty one.
      if (from >= end)
        return end;
      const void *at = std::memchr(bytes.data() + from, c, end - from);
      return at ? size_t(static_cast<const char *>(at) - bytes.data()) : end;
    };
    size_t cr = find('\r', start), lf = find('\n', start);
    while (start < end) {
      const size_t at = std::min(cr, lf);
      if (at == end)
        break;
      size_t next = at + 1;
      if (at == cr && next < end && bytes[next] == '\n')
        ++next;
      add(start, at, next);
      start = next;
      if (cr < start)
        cr = find('\r', start);
      if (lf < start)
        lf = find('\n', start);
    }
  } else {
    for (size_t at = bom; at < end; at += unit) {
      const char16_t u = UnitAt(bytes, at);
      if (u != '\r' && u != '\n')
        continue;
      size_t next = at + unit;
      if (u == '\r' && next < end && UnitAt(bytes, next) == '\n')
        next += unit;
      add(start, at, next);
      start = next;
      at = next - unit;
    }
  }
  if (start < end)
    add(start, end, end);
  texts.resize(count);
}

std::string TextFile::Text(size_t line) const {
  const std::string_view bytes = lines_[line];
  const size_t size = bytes.size() - EndSize(bytes);
  if (UnitSize() == 2)
    return TextCodec::Decode(reinterpret_cast<const uint8_t *>(bytes.data()), size, encoding_);
  return std::string(bytes.substr(0, size));
}

std::string TextFile::Bytes() const {
  std::vector<std::string_view> pieces;
  Pieces(pieces);
  std::string bytes;
  for (const std::string_view piece : pieces)
    bytes += piece;
  return bytes;
}

size_t TextFile::Pieces(std::vector<std::string_view> &pieces) const {
  pieces.clear();
  if (!head_.empty())
    pieces.push_back(head_);
  std::string_view run;
  for (const std::string_view line : lines_) {
    if (!run.empty() && line.data() == run.data() + run.size()) {
      run = std::string_view(run.data(), run.size() + line.size());
      continue;
    }
    if (!run.empty())
      pieces.push_back(run);
    run = line;
  }
  if (!run.empty())
    pieces.push_back(run);
  if (!tail_.empty())
    pieces.push_back(tail_);
  size_t size = 0;
  for (const std::string_view piece : pieces)
    size += piece.size();
  return size;
}

size_t TextFile::UnitSize() const {
  return encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE ? 2 : 1;
}

char16_t TextFile::UnitAt(std::string_view bytes, size_t at) const {
  const auto byte = [&](size_t i) { return char16_t(uint8_t(bytes[i])); };
  if (encoding_ == TextEncoding::Utf16LE)
    return char16_t(byte(at) | byte(at + 1) << 8);
  if (encoding_ == TextEncoding::Utf16BE)
    return char16_t(byte(at) << 8 | byte(at + 1));
  return byte(at);
}

size_t TextFile::EndSize(std::string_view line) const {
  const size_t unit = UnitSize();
  // Single-byte text, byte by byte: asked of every line of large files.
  if (unit == 1) {
    if (line.empty() || (line.back() != '\r' && line.back() != '\n'))
      return 0;
    return line.back() == '\n' && line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1;
  }
  if (line.size() < unit || line.size() % unit != 0)
    return 0;
  const char16_t last = UnitAt(line, line.size() - unit);
  if (last == '\r')
    return unit;
  if (last != '\n')
    return 0;
  return line.size() >= 2 * unit && UnitAt(line, line.size() - 2 * unit) == '\r' ? 2 * unit : unit;
}

std::string TextFile::Encode(std::string_view text) const {
  if (UnitSize() == 1)
    return std::string(text);
  const std::vector<uint8_t> bytes = TextCodec::Encode(text, encoding_);
  return std::string(bytes.begin(), bytes.end());
}

std::string_view TextFile::Made(std::string bytes) {
  return made_.emplace_back(std::move(bytes));
}

std::string TextFile::LineEnd() const {
  // Only a last line can lack an end, so the first line has the first end.
  if (!lines_.empty()) {
    const size_t size = EndSize(lines_.front());
    if (size > 0)
      return std::string(lines_.front().substr(lines_.front().size() - size));
  }
  return Encode("\r\n");
}

void TextFile::AppendText(std::vector<std::string_view> &out, std::string_view text,
                          const std::string &end) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n')
      continue;
    const size_t breakSize = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    out.push_back(Made(Encode(text.substr(start, i - start)) + Encode(text.substr(i, breakSize))));
    i += breakSize - 1;
    start = i + 1;
  }
  out.push_back(Made(Encode(text.substr(start)) + end));
}

std::vector<TextFile::Hunk> TextFile::Apply(const std::vector<LineEdit> &edits, bool &changed) {
  const std::string end = LineEnd();
  const bool lastHadEnd = lines_.empty() || EndSize(lines_.back()) > 0;
  std::vector<std::string_view> out;
  std::vector<Stretch> stretches;
  LayOutEdits(edits, end, out, stretches);
  if (!lastHadEnd && !out.empty())
    KeepLastLineWithoutEnd(end, out, stretches);
  JoinSplitLineEnds(out, stretches);
  // A recorded edit that left its line as it was still says that it set
  // the line: a mod installed earlier that set it first must not put its
  // own former line back while this one is installed.
  std::vector<Hunk> same;
  for (const Stretch &stretch : stretches)
    if (stretch.recorded && stretch.before.size() == 1 && stretch.outEnd == stretch.outStart + 1 &&
        out[stretch.outStart] == stretch.before.front())
      same.push_back({uint32_t(stretch.outStart),
                      {std::string(stretch.before.front())},
                      {std::string(stretch.before.front())}});
  TrimKeptLines(out, stretches);
  changed = !stretches.empty();
  std::vector<Hunk> hunks = MakeHunks(out, stretches);
  for (Hunk &hunk : same) {
    const bool covered = std::any_of(hunks.begin(), hunks.end(), [&](const Hunk &h) {
      return hunk.position >= h.position && hunk.position < h.position + h.after.size();
    });
    if (!covered)
      hunks.push_back(std::move(hunk));
  }
  std::stable_sort(hunks.begin(), hunks.end(),
                   [](const Hunk &a, const Hunk &b) { return a.position < b.position; });
  lines_ = std::move(out);
  return hunks;
}

void TextFile::LayOutEdits(const std::vector<LineEdit> &edits, const std::string &end,
                           std::vector<std::string_view> &out, std::vector<Stretch> &stretches) {
  out.reserve(lines_.size() + edits.size());
  stretches.reserve(edits.size());
  size_t next = 0;
  for (const LineEdit &edit : edits) {
    if (edit.line < next || edit.line >= lines_.size())
      continue;
    while (next < edit.line)
      out.push_back(lines_[next++]);
    const std::string_view line = lines_[next++];
    Stretch stretch;
    stretch.outStart = out.size();
    stretch.recorded = edit.recorded;
    const std::string own(line.substr(line.size() - EndSize(line)));
    for (size_t k = 0; k < edit.texts.size(); ++k) {
      if (k == edit.kept)
        out.push_back(line);
      else
        AppendText(out, edit.texts[k],
                   edit.kept == NoLine && k + 1 == edit.texts.size() ? own : end);
    }
    stretch.outEnd = out.size();
    stretch.before.push_back(line);
    stretches.push_back(std::move(stretch));
  }
  out.insert(out.end(), lines_.begin() + std::ptrdiff_t(next), lines_.end());
}

void TextFile::KeepLastLineWithoutEnd(const std::string &end, std::vector<std::string_view> &out,
                                      std::vector<Stretch> &stretches) {
  // A line that is no longer last gets an end; the last line goes without.
  for (const Stretch &stretch : stretches)
    for (size_t j = stretch.outStart; j < stretch.outEnd && j + 1 < out.size(); ++j)
      if (EndSize(out[j]) == 0)
        out[j] = Made(std::string(out[j]) + end);
  const size_t last = out.size() - 1;
  if (const size_t size = EndSize(out[last]); size > 0) {
    const auto holder = std::find_if(stretches.begin(), stretches.end(), [&](const Stretch &s) {
      return s.outStart <= last && last < s.outEnd;
    });
    if (holder == stretches.end()) {
      // An unedited line became last, as the lines after it were deleted:
      // its change belongs to their stretch.
      const auto deleted = std::find_if(stretches.begin(), stretches.end(),
                                        [&](const Stretch &s) { return s.outStart > last; });
      if (deleted != stretches.end()) {
        deleted->before.insert(deleted->before.begin(), out[last]);
        deleted->outStart = last;
      }
    }
    out[last].remove_suffix(size);
  }
  // A cleared last line without an end has no bytes: the end before it
  // now ends the file.
  if (out[last].empty()) {
    out.pop_back();
    for (Stretch &stretch : stretches) {
      stretch.outStart = std::min(stretch.outStart, out.size());
      stretch.outEnd = std::min(stretch.outEnd, out.size());
    }
  }
}

void TextFile::JoinSplitLineEnds(std::vector<std::string_view> &out,
                                 std::vector<Stretch> &stretches) {
  // A line that ends in a lone CR followed by an empty line that ends in LF
  // reads back as one line that ends in CR LF: they become that one line,
  // and the stretches they belong to become one, so that hunks hold lines
  // as the file will be read.
  for (size_t j = 0; j + 1 < out.size(); ++j) {
    if (!JoinsNext(out[j], out[j + 1]))
      continue;
    Stretch merged;
    merged.outStart = j;
    merged.outEnd = j + 2;
    bool holdsLine = false, holdsNext = false, any = false;
    size_t first = stretches.size();
    std::vector<Stretch> rest;
    for (size_t u = 0; u < stretches.size(); ++u) {
      Stretch &stretch = stretches[u];
      if (stretch.outStart >= j + 2 || stretch.outEnd <= j) {
        rest.push_back(std::move(stretch));
        continue;
      }
      if (!any)
        first = rest.size();
      any = true;
      holdsLine = holdsLine || (stretch.outStart <= j && j < stretch.outEnd);
      holdsNext = holdsNext || (stretch.outStart <= j + 1 && j + 1 < stretch.outEnd);
      merged.outStart = std::min(merged.outStart, stretch.outStart);
      merged.outEnd = std::max(merged.outEnd, stretch.outEnd);
      merged.recorded = merged.recorded || stretch.recorded;
      std::move(stretch.before.begin(), stretch.before.end(), std::back_inserter(merged.before));
    }
    if (!any) {
      merged.recorded = true;
      first = rest.size();
      for (size_t u = 0; u < rest.size(); ++u)
        if (rest[u].outStart > j) {
          first = u;
          break;
        }
    }
    if (!holdsLine)
      merged.before.insert(merged.before.begin(), out[j]);
    if (!holdsNext)
      merged.before.push_back(out[j + 1]);
    out[j] = Made(std::string(out[j]) + std::string(out[j + 1]));
    out.erase(out.begin() + std::ptrdiff_t(j + 1));
    --merged.outEnd;
    for (Stretch &stretch : rest)
      if (stretch.outStart > j) {
        --stretch.outStart;
        --stretch.outEnd;
      }
    rest.insert(rest.begin() + std::ptrdiff_t(first), std::move(merged));
    stretches = std::move(rest);
  }
}

void TextFile::TrimKeptLines(const std::vector<std::string_view> &out,
                             std::vector<Stretch> &stretches) {
  // Lines an edit kept as they were are no part of its stretch.
  for (Stretch &stretch : stretches) {
    size_t first = 0, stop = stretch.before.size();
    while (first < stop && !stretch.Empty() && out[stretch.outStart] == stretch.before[first]) {
      ++first;
      ++stretch.outStart;
    }
    while (stop > first && !stretch.Empty() &&
           out[stretch.outEnd - 1] == stretch.before[stop - 1]) {
      --stop;
      --stretch.outEnd;
    }
    stretch.before.erase(stretch.before.begin() + std::ptrdiff_t(stop), stretch.before.end());
    stretch.before.erase(stretch.before.begin(), stretch.before.begin() + std::ptrdiff_t(first));
  }
  std::erase_if(stretches, [](const Stretch &s) { return s.before.empty() && s.Empty(); });
}

std::vector<TextFile::Hunk> TextFile::MakeHunks(const std::vector<std::string_view> &out,
                                                std::vector<Stretch> &stretches) {
  // Deleted lines leave nothing to find them by: they join an adjacent
  // stretch, or else take the unedited line before them (after them at the
  // top of the file) as their mark.
  std::vector<Stretch> joined;
  for (Stretch &stretch : stretches) {
    if (!joined.empty() && joined.back().outEnd == stretch.outStart &&
        (joined.back().Empty() || stretch.Empty())) {
      Stretch &previous = joined.back();
      std::move(stretch.before.begin(), stretch.before.end(), std::back_inserter(previous.before));
      previous.outEnd = stretch.outEnd;
      previous.recorded = previous.recorded || stretch.recorded;
    } else {
      joined.push_back(std::move(stretch));
    }
  }
  std::vector<Hunk> hunks;
  for (Stretch &stretch : joined) {
    if (stretch.Empty() && stretch.outStart > 0) {
      stretch.before.insert(stretch.before.begin(), out[--stretch.outStart]);
    } else if (stretch.Empty() && stretch.outEnd < out.size()) {
      stretch.before.push_back(out[stretch.outEnd++]);
    }
    if (!stretch.recorded)
      continue;
    Hunk &hunk = hunks.emplace_back();
    hunk.position = uint32_t(stretch.outStart);
    hunk.after.assign(out.begin() + std::ptrdiff_t(stretch.outStart),
                      out.begin() + std::ptrdiff_t(stretch.outEnd));
    hunk.before.assign(stretch.before.begin(), stretch.before.end());
  }
  return hunks;
}

bool TextFile::JoinsNext(std::string_view line, std::string_view next) const {
  const size_t unit = UnitSize();
  // The size first: asked of every pair of lines of large files, it needs
  // no look at their bytes.
  return next.size() == unit && UnitAt(next, 0) == '\n' && EndSize(line) == unit &&
         UnitAt(line, line.size() - unit) == '\r';
}

void TextFile::JoinAt(size_t at) {
  if (at + 1 < lines_.size() && JoinsNext(lines_[at], lines_[at + 1])) {
    lines_[at] = Made(std::string(lines_[at]) + std::string(lines_[at + 1]));
    lines_.erase(lines_.begin() + std::ptrdiff_t(at + 1));
  }
}

bool TextFile::Matches(size_t at, const std::vector<std::string> &lines) const {
  if (lines.empty() || at + lines.size() > lines_.size())
    return false;
  for (size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines_[at + k] != lines[k])
      return false;
  const std::string_view have = lines_[at + lines.size() - 1];
  const std::string_view want = lines.back();
  if (have == want)
    return true;
  const size_t haveEnd = EndSize(have), wantEnd = EndSize(want);
  return (haveEnd == 0 || wantEnd == 0) &&
         have.substr(0, have.size() - haveEnd) == want.substr(0, want.size() - wantEnd);
}

bool TextFile::Restore(const Hunk &hunk) { return Restore(hunk, false); }

bool TextFile::Restore(const Hunk &hunk, bool trimmed) {
  size_t at = std::min<size_t>(hunk.position, lines_.size());
  if (!hunk.after.empty()) {
    if (hunk.after.size() > lines_.size())
      return false;
    // Nearest first, the earlier of two at the same distance.
    const size_t last = lines_.size() - hunk.after.size();
    const size_t from = std::min(at, last);
    bool found = false;
    for (size_t d = 0; !found && (d <= from || from + d <= last); ++d) {
      if (d <= from && Matches(from - d, hunk.after)) {
        at = from - d;
        found = true;
      } else if (d > 0 && from + d <= last && Matches(from + d, hunk.after)) {
        at = from + d;
        found = true;
      }
    }
    if (!found) {
      const Hunk trimmed = WithoutEndOnlyChanges(hunk);
      return !trimmed.after.empty() && trimmed.after.size() < hunk.after.size() &&
             Restore(trimmed, true);
    }
  }
  // Another edit may have added lines after the file's last line, or taken
  // them away, since the hunk was written: the end its lines' last line
  // gained or lost goes to the lines that take their place. Without the
  // lines whose end changed, the line that comes to stand last takes the
  // end the last line has now.
  const size_t stop = at + hunk.after.size();
  const bool mendLast =
      !hunk.after.empty() && stop == lines_.size() &&
      (trimmed || (EndSize(lines_[stop - 1]) > 0) != (EndSize(hunk.after.back()) > 0));
  const bool lastHasEnd = !lines_.empty() && EndSize(lines_.back()) > 0;
  lines_.erase(lines_.begin() + std::ptrdiff_t(at), lines_.begin() + std::ptrdiff_t(stop));
  std::vector<std::string_view> before;
  before.reserve(hunk.before.size());
  for (const std::string &line : hunk.before)
    before.push_back(Made(line));
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), before.begin(), before.end());
  MendEnds(at, at + hunk.before.size(), mendLast, lastHasEnd);
  // Where other edits moved lines, the edges may now read as one line.
  if (!hunk.before.empty())
    JoinAt(at + hunk.before.size() - 1);
  if (at > 0)
    JoinAt(at - 1);
  return true;
}

TextFile::Hunk TextFile::WithoutEndOnlyChanges(const Hunk &hunk) const {
  const auto stem = [this](std::string_view line) {
    return line.substr(0, line.size() - EndSize(line));
  };
  size_t head = 0;
  while (head < hunk.before.size() && head < hunk.after.size() &&
         stem(hunk.before[head]) == stem(hunk.after[head]))
    ++head;
  size_t tail = 0;
  while (tail < hunk.before.size() - head && tail < hunk.after.size() - head &&
         stem(hunk.before[hunk.before.size() - 1 - tail]) ==
             stem(hunk.after[hunk.after.size() - 1 - tail]))
    ++tail;
  Hunk trimmed;
  trimmed.position = hunk.position + uint32_t(head);
  trimmed.before.assign(hunk.before.begin() + std::ptrdiff_t(head),
                        hunk.before.end() - std::ptrdiff_t(tail));
  trimmed.after.assign(hunk.after.begin() + std::ptrdiff_t(head),
                       hunk.after.end() - std::ptrdiff_t(tail));
  return trimmed;
}

void TextFile::MendEnds(size_t from, size_t to, bool mendLast, bool lastHasEnd) {
  if (lines_.empty())
    return;
  const std::string end = LineEnd();
  // The line before the stretch may have been the last one, without an end.
  for (size_t j = from > 0 ? from - 1 : 0; j < to && j + 1 < lines_.size(); ++j)
    if (EndSize(lines_[j]) == 0)
      lines_[j] = Made(std::string(lines_[j]) + end);
  if (!mendLast)
    return;
  std::string_view &last = lines_.back();
  const size_t size = EndSize(last);
  if (!lastHasEnd && size > 0)
    last.remove_suffix(size);
  else if (lastHasEnd && size == 0)
    last = Made(std::string(last) + end);
}

} // namespace kindrel
