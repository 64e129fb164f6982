#pragma once

#include "TextEditAction.h"

#include <array>
#include <cstdint>
#include <string>

namespace kindrel {

// How a line has to match the search text. Stored as uint32; any other
// value matches nothing.
enum class TSearchType : uint32_t {
  stStartsWith = 0, // the line begins with it
  stWholeLine = 1,  // the line equals it
  stContains = 2,   // it occurs in the line; each starting position is a match
};

// What happens to a matching line. Stored as uint32; other values act as
// rtClearLine.
enum class TReplaseType : uint32_t {
  rtReplaceLine = 0,
  rtInsertBefore = 1,
  rtInsertAfter = 2,
  rtClearLine = 3,
};

// "N5": edits lines of any text file below the game folder. Each record
// names the file, the search text, the kind of match and the edit: replace
// the line, insert a line before or after it, or delete it (line-insert
// mode), or edit the line in place. Only the lines it edits change; a file
// in which nothing matched is not written. While an uninstaller is written,
// a record that changed its file gets an undo record (N8) that puts the
// former lines back; in manual mode the edits are noted for the readme
// instead.
class TVxActionReplaseString : public TextEditAction {
public:
  // Record layout.
  static constexpr size_t SearchTypeOffset = 0;
  static constexpr size_t ReplaseTypeOffset = 4;
  static constexpr size_t PathOffset = 8;
  static constexpr size_t SearchTextOffset = PathOffset + TextFieldSize;
  static constexpr size_t ReplaseTextOffset = SearchTextOffset + TextFieldSize;
  static constexpr size_t InsertingOffset = ReplaseTextOffset + TextFieldSize;
  static constexpr size_t RecordSize = RecordLayout::StringRecordSize;
  static_assert(InsertingOffset + 1 == RecordSize);

  TVxActionReplaseString();

  void InstallMod() override;
  bool ReadPastBody() override;
  void GetLinks() override;
  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  // Edits FileLines, and notes each matching line's edit in LineEdits.
  // Matching is done on the lines as they were before the call, exactly and
  // with letter case. Line-insert mode: rtReplaceLine replaces a matching
  // line, the insert types add one line per match before or after it, any
  // other type deletes it. In-line mode: each matching line becomes
  // ReplaseString of its last match.
  void FindString(const std::string &search, const std::string &replace, TSearchType searchType,
                  TReplaseType replaseType, bool inserting);
  // The in-line edit of one line for a match at position p (from 1) of a
  // search text of length c: rtReplaceLine gives replace; rtInsertBefore
  // puts replace in front of the match; rtInsertAfter keeps the line up to
  // the end of the match and puts replace after it, dropping the rest; any
  // other type gives the empty line.
  static std::string ReplaseString(const std::string &line, const std::string &replace,
                                   TReplaseType type, size_t p, size_t c);

  // The record being carried out.
  std::array<uint8_t, RecordSize> Record{};

private:
  void NoteManualEdit();
};

} // namespace kindrel
