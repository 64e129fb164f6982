/*
 * Carries out "N5" records, each naming a file, a search text and search type, and a replacement
 * text with an edit type and an inserting flag. In automatic installs the file is loaded through
 * LoadTarget. FindString then rebuilds FileLines, noting each matched line in LineEdits, and
 * CommitEdits writes the result. In manual mode the record becomes a note under IMG_STRINGS, which
 * WriteToReadme later turns into readme instructions.
 */
#include "TVxActionReplaseString.h"

#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <optional>

namespace kindrel {

namespace {

// No French block: in French every phrase of this action is empty.
const std::vector<std::string> StringPhrases = {
    "[ru]",
    "1=Редактирование текстовых файлов:",
    "2=Внесите изменения в текстовые файлы:",
    "3=В файле",
    "4=Найдите строку, которая",
    "5=начинается с:",
    "6=полностью совпадает со строкой:",
    "7=содержит:",
    "8=и",
    "9=замените её на:",
    "10=вставьте до этой строки:",
    "11=вставьте после этой строки:",
    "[en]",
    "1=Editing text files:",
    "2=Make changes to text files ",
    "3=in the file",
    "4=Find the line, which",
    "5=begins with:",
    "6=completely coincides with the line:",
    "7=contains:",
    "8=and",
    "9=replace it with:",
    "10=insert till this line:",
    "11=insert after this line:",
    "[de]",
    "1=Bearbeiten von Textdateien:",
    "2=Nehmen Sie Aenderungen an Textdateien",
    "3=in der Datei",
    "4=Suchen Sie die Zeile, die",
    "5=beginnt mit",
    "6=vollstaendig deckt sich mit der Linie:",
    "7=enthaelt:",
    "8=und",
    "9=ersetzen Sie sie mit:",
    "10=fuegen Sie bis diese Zeile ein:",
    "11=fuegen Sie nach dieser Zeile ein:",
};

// The numbers of the table above.
enum class StringPhrase {
  Title = 1,
  MakeChanges = 2,
  InTheFile = 3,
  FindLine = 4,
  BeginsWith = 5,
  WholeLine = 6,
  Contains = 7,
  And = 8,
  ReplaceWith = 9,
  InsertBefore = 10,
  InsertAfter = 11,
};

// How a noted search type and edit type read; none for a value the action
// does not know.
std::optional<StringPhrase> SearchPhrase(const std::string &type) {
  // Noted types come from std::to_string of the record's 32-bit values, so only "0", "1" and "2"
  // map to a phrase.
  if (type == "0")
    return StringPhrase::BeginsWith;
  if (type == "1")
    return StringPhrase::WholeLine;
  if (type == "2")
    return StringPhrase::Contains;
  return std::nullopt;
}

std::optional<StringPhrase> EditPhrase(const std::string &type) {
  if (type == "0")
    return StringPhrase::ReplaceWith;
  if (type == "1")
    return StringPhrase::InsertBefore;
  if (type == "2")
    return StringPhrase::InsertAfter;
  return std::nullopt;
}

constexpr const char *NotesSection = "IMG_STRINGS";

// The number of matches of search in line, and the position (from 1) of the
// last one.
size_t CountMatches(const std::string &line, const std::string &search, TSearchType type,
                    size_t &last) {
  switch (type) {
  case TSearchType::stStartsWith:
    last = 1;
    // Starts-with and whole-line match once at most, at position 1.
    return line.size() >= search.size() && line.compare(0, search.size(), search) == 0 ? 1 : 0;
  case TSearchType::stWholeLine:
    last = 1;
    return line == search ? 1 : 0;
  case TSearchType::stContains: {
    size_t count = 0;
    // Searching again from at + 1 counts overlapping matches: "aaa" holds "aa" twice, and last
    // ends as 2.
    for (size_t at = line.find(search); at != std::string::npos; at = line.find(search, at + 1)) {
      ++count;
      last = at + 1;
    }
    return count;
  }
  }
  // A raw type value outside the enum matches nothing and leaves last unchanged.
  return 0;
}

} // namespace

TVxActionReplaseString::TVxActionReplaseString() {
  LangList(StringPhrases);
  SetComponentID("N5");
  GetLinks();
}

void TVxActionReplaseString::GetLinks() {
  Links = {5, int32_t(UndoRecordIds::RestoreLines)};
}

std::string TVxActionReplaseString::GetDiscriptionAction() {
  return Phrase(StringPhrase::Title);
}

void TVxActionReplaseString::InstallMod() {
  TVxActionManager &manager = *ActionManager();
  uint32_t count = 0;
  if (!ReadRecordCount(count))
    return;
  for (uint32_t i = 0; i < count; ++i) {
    RecordIndex = i;
    if (!ReadRecord(Record.data(), RecordSize))
      return;
    const std::string path = Field(Record.data(), PathOffset);
    const std::string search = Field(Record.data(), SearchTextOffset);
    const std::string replace = Field(Record.data(), ReplaseTextOffset);
    // An empty search text would match every line or every position.
    if (search.empty())
      continue;
    if (!manager.AutoInstall) {
      // In manual mode nothing is loaded or written.
      NoteManualEdit();
      continue;
    }
    std::string full;
    // count - i - 1 is the number of records after this one: with 3 records the first passes 2.
    const Target target = LoadTarget(path, count - i - 1, RecordSize, full);
    if (target == Target::StopStep)
      return;
    if (target == Target::SkipRecord)
      continue;
    FindString(search, replace,
               TSearchType(LittleEndian::ReadU32(Record.data() + SearchTypeOffset)),
               TReplaseType(LittleEndian::ReadU32(Record.data() + ReplaseTypeOffset)),
               Record[InsertingOffset] != 0);
    if (LineEdits.empty())
      RecordNotice(path, "no line holds \"" + search + "\"");
    // When Fail returns false the file is passed over and the next record is tried.
    if (!CommitEdits(path, full) && Fail(LastSystemError(), full))
      return;
  }
}

bool TVxActionReplaseString::ReadPastBody() {
  return ReadPastRecordList(RecordSize);
}

void TVxActionReplaseString::FindString(const std::string &search, const std::string &replace,
                                        TSearchType searchType, TReplaseType replaseType,
                                        bool inserting) {
  // The snapshot is matched, a new list is built: inserted lines never
  // shift the lines still to be examined, and no insertion moves the rest.
  std::vector<std::string> snapshot = std::move(FileLines);
  // A moved-from vector is only guaranteed valid, not empty, so it is cleared before the rebuild.
  FileLines.clear();
  FileLines.reserve(snapshot.size());
  LineEdits.clear();
  for (size_t i = 0; i < snapshot.size(); ++i) {
    std::string &line = snapshot[i];
    size_t last = 1;
    const size_t matches = CountMatches(line, search, searchType, last);
    if (matches == 0) {
      FileLines.push_back(std::move(line));
      continue;
    }
    TextFile::LineEdit &edit = LineEdits.emplace_back();
    // The index is the line's place in the file as loaded, not in the rebuilt FileLines, which
    // grows with each insertion.
    edit.line = i;
    // Without inserting, one edited line takes the original's place, and a clear leaves an empty
    // line rather than removing it. Example: "a=b=c" containing "=", inserting "X" before it: two
    // matches, last 4, result "a=bX=c".
    if (!inserting) {
      // Every edit starts again from the unedited line: the last one stays.
      edit.texts = {ReplaseString(line, replace, replaseType, last, search.size())};
    } else if (replaseType == TReplaseType::rtReplaceLine) {
      edit.texts = {replace};
    } else if (replaseType == TReplaseType::rtInsertBefore) {
      // One copy per match goes before the original, and kept holds the original's index among
      // texts: 2 matches give {X, X, line} with kept 2.
      edit.texts.assign(matches, replace);
      edit.kept = edit.texts.size();
      edit.texts.push_back(line);
    } else if (replaseType == TReplaseType::rtInsertAfter) {
      // The original comes first with kept 0, then one copy per match: 2 matches give {line, X,
      // X}.
      edit.texts.assign(matches + 1, replace);
      edit.kept = 0;
      edit.texts[0] = line;
    }
    // Any other type deletes the line.
    FileLines.insert(FileLines.end(), edit.texts.begin(), edit.texts.end());
  }
}

std::string TVxActionReplaseString::ReplaseString(const std::string &line,
                                                  const std::string &replace, TReplaseType type,
                                                  size_t p, size_t c) {
  // p counts from 1 as CountMatches gives it; 0 acts as 1, and a p past the end puts at on the
  // line's end.
  const size_t at = std::min(p > 0 ? p - 1 : 0, line.size());
  switch (type) {
  case TReplaseType::rtReplaceLine:
    return replace;
  case TReplaseType::rtInsertBefore:
    return line.substr(0, at) + replace + line.substr(at);
  case TReplaseType::rtInsertAfter:
    // Keeps the line up to the end of the match and drops what followed: "speed=10 ;x" with
    // "speed=" at 1 and "20" gives "speed=20".
    return line.substr(0, std::min(at + c, line.size())) + replace;
  case TReplaseType::rtClearLine:
    break;
  }
  return {};
}

void TVxActionReplaseString::NoteManualEdit() {
  TNbMemIniFile &notes = ActionManager()->ManualSteps;
  // Each field key gets this note's number; STRINGS is then set to it, after the fields are
  // written.
  const std::string n = std::to_string(NextNote(NotesSection, "STRINGS"));
  const uint8_t *record = Record.data();
  notes.WriteString(NotesSection, "SEARCH_STRING" + n, Field(record, SearchTextOffset));
  notes.WriteString(NotesSection, "REPLASE_STRING" + n, Field(record, ReplaseTextOffset));
  notes.WriteString(NotesSection, "PATH" + n, Field(record, PathOffset));
  // Key names, "SERCH_TYPE" and "REPLASE" included, must stay spelled as WriteToReadme reads them
  // back.
  notes.WriteString(NotesSection, "SERCH_TYPE" + n,
                    std::to_string(LittleEndian::ReadU32(record + SearchTypeOffset)));
  notes.WriteString(NotesSection, "REPLASE_TYPE" + n,
                    std::to_string(LittleEndian::ReadU32(record + ReplaseTypeOffset)));
  notes.WriteString(NotesSection, "INSERTING_STRING" + n, record[InsertingOffset] ? "-1" : "0");
  notes.WriteString(NotesSection, "STRINGS", n);
}

void TVxActionReplaseString::WriteToReadme() {
  TVxActionManager &manager = *ActionManager();
  const TNbMemIniFile &notes = manager.ManualSteps;
  manager.ReadmeLines.push_back(Phrase(StringPhrase::MakeChanges));
  const int n = NoteCount(NotesSection, "STRINGS");
  for (int k = 1; k <= n; ++k) {
    const std::string suffix = std::to_string(k);
    const std::string path = notes.ReadString(NotesSection, "PATH" + suffix, "");
    const std::string search = notes.ReadString(NotesSection, "SEARCH_STRING" + suffix, "");
    const std::string replace = notes.ReadString(NotesSection, "REPLASE_STRING" + suffix, "");
    const std::string searchType = notes.ReadString(NotesSection, "SERCH_TYPE" + suffix, "");
    const std::string replaseType = notes.ReadString(NotesSection, "REPLASE_TYPE" + suffix, "");
    // A note with no path, search text or replacement is left out, so a clear with an empty
    // replacement gets no readme entry.
    if (path.empty() || search.empty() || replace.empty())
      continue;
    manager.ReadmeLines.push_back(Phrase(StringPhrase::InTheFile) + " - " + path);
    manager.ReadmeLines.push_back(Phrase(StringPhrase::FindLine));
    // In English, type "0" with "speed=" reads "begins with: speed= and ", its trailing blank
    // leading on to the edit line.
    if (const auto how = SearchPhrase(searchType))
      manager.ReadmeLines.push_back(Phrase(*how) + " " + search + " " + Phrase(StringPhrase::And) +
                                    " ");
    if (const auto what = EditPhrase(replaseType))
      manager.ReadmeLines.push_back(Phrase(*what) + " " + replace);
  }
}

} // namespace kindrel
