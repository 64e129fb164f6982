#include "TVxActionGTASettings.h"

#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

#include "platform/SystemError.h"

namespace kindrel {

namespace {

// No French block: in French every phrase of this action is empty.
const std::vector<std::string> SettingsPhrases = {
    "[ru]",
    "1=Замена настроек для транспорта",
    "2=(Внесите изменения в текстовые файлы):",
    "3=В файле",
    "4=Замените строку с настройками",
    "5= на:",
    "6=Папка с игрой",
    "[en]",
    "1=Replacement options for transport",
    "2=(Make changes to text files)",
    "3=In the file",
    "4=Replace the line with the settings",
    "5=with:",
    "6=Game folder",
    "[de]",
    "1=Replacement-Optionen fuer den Transport",
    "2=(Nehmen Sie Aenderungen an Textdateien)",
    "3=In der Datei",
    "4=Ersetzen Sie die Zeile mit den Einstellungen",
    "5=mit:",
    "6=Installationsordner",
};

// The numbers of the table above.
enum class SettingsPhrase {
  Title = 1,
  TitleNote = 2,
  InTheFile = 3,
  ReplaceLine = 4,
  With = 5,
  GameFolder = 6,
};

constexpr const char *NotesSection = "IMG_SETTINGS";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The line's text without blanks and tabs begins with the key. Walks only as
// far as the key reaches, so a long line costs no more than a short one.
bool StartsWithKey(std::string_view line, std::string_view key) {
  size_t matched = 0;
  for (size_t i = 0; i < line.size() && matched < key.size(); ++i) {
    if (IsBlank(line[i]))
      continue;
    if (line[i] != key[matched])
      return false;
    ++matched;
  }
  return matched == key.size();
}

// Up to eight leading characters that are not blanks or tabs, the first in
// the lowest byte; a shorter text leaves zeros.
uint64_t Head(std::string_view text) {
  uint64_t head = 0;
  int shift = 0;
  for (size_t i = 0; i < text.size() && shift < 64; ++i) {
    if (IsBlank(text[i]))
      continue;
    head |= uint64_t(uint8_t(text[i])) << shift;
    shift += 8;
  }
  return head;
}

} // namespace

TVxActionGTASettings::TVxActionGTASettings() {
  LangList(SettingsPhrases);
  SetComponentID("N6");
  GetLinks();
  // FileLines are only searched here.
  KeepsUnchangedLoad = true;
  OnNewFindedString = [this](TVxLangSource *sender, const std::string &wPath,
                             const std::string &wData) { NewFindedString(sender, wPath, wData); };
}

void TVxActionGTASettings::GetLinks() {
  Links = {6, int32_t(UndoRecordIds::RestoreLines)};
}

bool TVxActionGTASettings::ReadPastBody() {
  return ReadPastRecordList(RecordSize);
}

std::string TVxActionGTASettings::GetDiscriptionAction() {
  return Phrase(SettingsPhrase::Title) + Phrase(SettingsPhrase::TitleNote);
}

void TVxActionGTASettings::InstallMod() {
  TVxActionManager &manager = *ActionManager();
  uint32_t count = 0;
  if (!ReadRecordCount(count))
    return;
  for (uint32_t i = 0; i < count; ++i) {
    RecordIndex = i;
    if (!ReadRecord(Record.data(), RecordSize))
      return;
    if (!ApplyModelOverride())
      continue;
    const std::string path = Field(Record.data(), 0);
    const std::string key = Field(Record.data(), SearchKeyOffset);
    const std::string value = Field(Record.data(), ReplaceValueOffset);
    // A key of nothing but blanks would match every line of the file.
    if (DeleteSpecSimbo(key).empty())
      continue;
    if (!manager.AutoInstall) {
      NoteManualEdit(key, value, path);
      continue;
    }
    std::string full;
    const Target target = LoadTarget(path, count - i - 1, RecordSize, full);
    if (target == Target::StopStep)
      return;
    if (target == Target::SkipRecord)
      continue;
    if (!ReplaceStr(key, value) && Fail(LastSystemError(), full))
      return;
    if (LineEdits.empty())
      RecordNotice(path, "no line begins with \"" + DeleteSpecSimbo(key) + "\"");
  }
}

bool TVxActionGTASettings::ApplyModelOverride() {
  const std::string link = std::to_string(Record[ModelLinkOffset]);
  const std::string model = ActionManager()->DataConfig.ReadString(ComponentID(), link, "");
  if (model.empty())
    return true;
  if (model.size() >= TextFieldSize)
    return false;
  PutField(Record.data(), SearchKeyOffset, model);
  return true;
}

bool TVxActionGTASettings::ReplaceStr(const std::string &key, const std::string &value) {
  const std::string path = Field(Record.data(), 0);
  const std::string sk = DeleteSpecSimbo(key);
  const std::string newLine = key + " " + value;
  LineEdits.clear();
  if (headsOf_ != FileLinesLoads || heads_.size() != FileLines.size()) {
    heads_.resize(FileLines.size());
    for (size_t i = 0; i < FileLines.size(); ++i)
      heads_[i] = Head(FileLines[i]);
    headsOf_ = FileLinesLoads;
  }
  const uint64_t keyHead = Head(sk);
  const uint64_t mask = sk.size() >= 8 ? UINT64_MAX : (uint64_t(1) << (8 * sk.size())) - 1;
  for (size_t i = 0; i < FileLines.size(); ++i) {
    if ((heads_[i] & mask) != keyHead)
      continue;
    const std::string &line = FileLines[i];
    if (!StartsWithKey(line, sk))
      continue;
    // Not recorded until the handler notes it.
    LineEdits.push_back({i, {newLine}, TextFile::NoLine, false});
    if (OnNewFindedString)
      OnNewFindedString(this, sk, OldValue(line, sk));
  }
  const bool committed = CommitEdits(path, ActionManager()->GamePath() + path);
  // The edited lines may have changed in FileLines without a new load.
  for (const TextFile::LineEdit &edit : LineEdits)
    if (edit.line < heads_.size() && heads_.size() == FileLines.size())
      heads_[edit.line] = Head(FileLines[edit.line]);
  return committed;
}

int TVxActionGTASettings::GetKeyCount(std::string_view line, std::string_view key) {
  int r = 0;
  size_t skipped = 0;
  // Positions are counted from 1 as in the key's definition.
  for (size_t i = 1; i < line.size(); ++i) {
    const char c = line[i - 1];
    if (IsBlank(c)) {
      ++r;
      ++skipped;
    } else if (key.size() < i - skipped || c != key[i - skipped - 1]) {
      break;
    } else {
      ++r;
    }
  }
  return r;
}

std::string TVxActionGTASettings::DeleteSpecSimbo(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!IsBlank(c))
      out += c;
  return out;
}

std::string TVxActionGTASettings::OldValue(std::string_view line, std::string_view key) {
  // Find where the key ends in the line, blanks and tabs skipped.
  size_t end = 0;
  for (size_t matched = 0; end < line.size() && matched < key.size(); ++end)
    matched += IsBlank(line[end]) ? 0 : 1;
  // The restored line is the key, one blank and this value: leaving out the
  // one blank that followed the key gives the line back as it was. A line
  // that ends within the key keeps nothing; a tab or a value right after
  // the key is kept whole and gets the blank in front of it.
  if (end < line.size() && line[end] == ' ')
    ++end;
  return std::string(line.substr(end));
}

void TVxActionGTASettings::NewFindedString(TVxLangSource * /*Sender*/,
                                           const std::string & /*wPath*/,
                                           const std::string & /*wData*/) {
  if (UndoCondition() && !LineEdits.empty())
    LineEdits.back().recorded = true;
}

void TVxActionGTASettings::NoteManualEdit(const std::string &key, const std::string &value,
                                          const std::string &path) {
  TNbMemIniFile &notes = ActionManager()->ManualSteps;
  const std::string n = std::to_string(NextNote(NotesSection, "SETTINGS"));
  notes.WriteString(NotesSection, "SEARCH_KEY" + n, key);
  notes.WriteString(NotesSection, "REPLACE_VALUE" + n, key + " " + value);
  notes.WriteString(NotesSection, "PATH" + n, path);
  notes.WriteString(NotesSection, "SETTINGS", n);
}

void TVxActionGTASettings::WriteToReadme() {
  TVxActionManager &manager = *ActionManager();
  const int n = NoteCount(NotesSection, "SETTINGS");
  for (int k = 1; k <= n; ++k) {
    const std::string suffix = std::to_string(k);
    const std::string path = manager.ManualSteps.ReadString(NotesSection, "PATH" + suffix, "");
    const std::string key = manager.ManualSteps.ReadString(NotesSection, "SEARCH_KEY" + suffix, "");
    const std::string line =
        manager.ManualSteps.ReadString(NotesSection, "REPLACE_VALUE" + suffix, "");
    if (path.empty() || key.empty() || line.empty())
      continue;
    manager.ReadmeLines.push_back("");
    manager.ReadmeLines.push_back(Phrase(SettingsPhrase::InTheFile) + " - [" +
                                  Phrase(SettingsPhrase::GameFolder) + "]\\" + path);
    // Some tables end the first phrase with its blank, some do not.
    std::string replace = Phrase(SettingsPhrase::ReplaceLine);
    const std::string with = Phrase(SettingsPhrase::With);
    if (!replace.empty() && !with.empty() && replace.back() != ' ' && with.front() != ' ')
      replace += ' ';
    manager.ReadmeLines.push_back(replace + with);
    manager.ReadmeLines.push_back(line);
  }
}

} // namespace kindrel
