#pragma once

#include "engine/TextCodec.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// A text file held as its lines, each line as the exact bytes it has in the
// file: its text in the file's encoding followed by its own line end (CR LF,
// LF, CR, or none for a last line without one). An edit rewrites only the
// lines it changes and notes each change as a hunk; an undo puts a hunk's
// former lines back, so the file comes back byte for byte.
//
// The lines are views: into one copy of the loaded bytes, or into the bytes
// an edit made. A large file thus costs one allocation rather than one per
// line, and the lines an edit left alone are written back in long runs.
class TextFile {
public:
  static constexpr size_t NoLine = SIZE_MAX;

  TextFile() = default;
  // Moves keep the bytes the lines view where they are; a copy would not.
  TextFile(TextFile &&) = default;
  TextFile &operator=(TextFile &&) = default;
  TextFile(const TextFile &) = delete;
  TextFile &operator=(const TextFile &) = delete;

  // What one line of the loaded file becomes: the texts in order (UTF-8,
  // or the file's own bytes for single-byte text), one of which may be the
  // line itself, kept with its bytes. No texts: the line is deleted.
  struct LineEdit {
    size_t line = 0;
    std::vector<std::string> texts;
    size_t kept = NoLine;
    // Whether the change goes into the hunks that Apply returns.
    bool recorded = true;
  };

  // A stretch of changed lines: in the edited file, from line `position` on
  // (counted from 0), the lines `after` stand where the lines `before` stood.
  // Lines are file bytes with their line ends.
  struct Hunk {
    uint32_t position = 0;
    std::vector<std::string> after;
    std::vector<std::string> before;
  };

  // Takes a file's bytes apart. A UTF-8 or UTF-16 byte-order mark selects
  // that encoding; anything else is single-byte text taken byte for byte.
  // Returns the text of each line without its line end (UTF-16 decoded to
  // UTF-8).
  std::vector<std::string> Load(const uint8_t *data, size_t size);
  // The same into texts, whose strings are reused.
  void Load(const uint8_t *data, size_t size, std::vector<std::string> &texts);
  // The same from bytes the file takes over; bytes gets the buffer of the
  // file loaded before, to read the next one into without a new one.
  void Load(std::vector<char> &bytes, std::vector<std::string> &texts);

  TextEncoding Encoding() const { return encoding_; }
  // False for a file that is not text: a NUL byte in single-byte or UTF-8.
  bool IsText() const { return text_; }
  size_t LineCount() const { return lines_.size(); }
  // The text of a line as Load gives it.
  std::string Text(size_t line) const;
  // The file's bytes as they stand now.
  std::string Bytes() const;
  // The same as pieces to be written one after the other, and their size:
  // they view this file, and lines that follow each other in its loaded
  // bytes are one piece, so a large file with a few edited lines is a few
  // pieces.
  size_t Pieces(std::vector<std::string_view> &pieces) const;

  // Applies the edits (ordered by line, at most one per line). A new line
  // takes the file's line end (its first one; CR LF when it has none), a
  // line replaced by one text keeps its own, and the last line keeps or
  // lacks its line end as before. Returns the hunks of the recorded edits
  // that changed bytes, ordered by position; changed tells whether any
  // byte of the file changed.
  std::vector<Hunk> Apply(const std::vector<LineEdit> &edits, bool &changed);

  // Puts a hunk's former lines back: where the file holds its lines at its
  // position, or else where it holds them nearest to it. False, with the
  // file unchanged, when they are nowhere.
  bool Restore(const Hunk &hunk);

  // How many bytes of a line of this file are its line end.
  size_t EndSize(std::string_view line) const;

private:
  // The edited stretch of one line while Apply works: its former lines, and
  // where the lines it became stand among the edited lines.
  struct Stretch {
    std::vector<std::string_view> before;
    size_t outStart = 0, outEnd = 0;
    bool recorded = false;
    bool Empty() const { return outStart == outEnd; }
  };
  // Apply's steps, in order, on the edited lines `out`. Lays the edits out:
  // every line as it stays or as its edit makes it, new lines ending in
  // `end`, and a stretch per edited line.
  void LayOutEdits(const std::vector<LineEdit> &edits, const std::string &end,
                   std::vector<std::string_view> &out, std::vector<Stretch> &stretches);
  // For a file whose last line had no end: the new last line has none
  // either, and every other line has one.
  void KeepLastLineWithoutEnd(const std::string &end, std::vector<std::string_view> &out,
                              std::vector<Stretch> &stretches);
  // Makes a line ending in a lone CR and an empty line ending in LF after
  // it one line, as the file will read back.
  void JoinSplitLineEnds(std::vector<std::string_view> &out, std::vector<Stretch> &stretches);
  // Leaves out of each stretch the lines its edit kept as they were, and
  // drops stretches that change nothing.
  static void TrimKeptLines(const std::vector<std::string_view> &out,
                            std::vector<Stretch> &stretches);
  // The hunks of the recorded stretches, deleted lines given a line to be
  // found by.
  static std::vector<Hunk> MakeHunks(const std::vector<std::string_view> &out,
                                     std::vector<Stretch> &stretches);

  // Takes loaded_ apart.
  void Parse(std::vector<std::string> &texts);
  size_t UnitSize() const;
  char16_t UnitAt(std::string_view bytes, size_t at) const;
  std::string Encode(std::string_view text) const;
  // Keeps bytes an edit made for as long as the loaded file, and views them.
  std::string_view Made(std::string bytes);
  // The line end new lines take.
  std::string LineEnd() const;
  // The lines a new text makes: breaks inside it end lines of their own;
  // its last part takes `end`.
  void AppendText(std::vector<std::string_view> &out, std::string_view text,
                  const std::string &end);
  // The lines from `at` match these lines: all of their bytes, except that
  // one of the last lines may lack the line end the other has (another
  // edit added or took away lines after the file's last line).
  bool Matches(size_t at, const std::vector<std::string> &lines) const;
  // Whether a line that ends in a lone CR and the line after it, a lone
  // LF, read as one line; JoinAt makes them one.
  bool JoinsNext(std::string_view line, std::string_view next) const;
  void JoinAt(size_t at);
  // trimmed: the hunk is one without the lines whose end only changed.
  bool Restore(const Hunk &hunk, bool trimmed);
  // The hunk without the lines at its edges that only gained or lost their
  // line end: a line inserted after a last line without an end gave that
  // line one, and an equal line another edit inserted there since stands
  // between them.
  Hunk WithoutEndOnlyChanges(const Hunk &hunk) const;
  // Gives every line of the stretch from `from` to `to`, and the line
  // before it, a line end unless it is the file's last line; with mendLast,
  // the last line gets an end or loses it as lastHasEnd says.
  void MendEnds(size_t from, size_t to, bool mendLast, bool lastHasEnd);

  TextEncoding encoding_ = TextEncoding::None;
  bool text_ = true;
  std::string head_; // the byte-order mark
  std::vector<std::string_view> lines_;
  std::string tail_; // an odd last byte of UTF-16 data
  // What the lines view (loaded_ also holds the odd last byte kept in
  // tail_). Neither moves its bytes when the file is moved: a vector hands
  // its buffer over, and a deque's elements stay in place.
  std::vector<char> loaded_;
  std::deque<std::string> made_;
};

} // namespace kindrel
