#pragma once

#include "TextEditAction.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kindrel {

// "N6": replaces settings lines of the game's data files (handling.cfg,
// vehicles.ide, carcols.dat, carmods.dat). A line is found by the key at its
// start, blanks and tabs ignored, and becomes the key, one blank and the new
// values. The key may be overridden by the vehicle chosen in the
// replace-model picker (DataConfig section "N6"). Only the replaced lines
// change, and a file without a matching line is not written. While an
// uninstaller is written, the lines noted by NewFindedString go into an
// undo record (N8) that puts them back as they were; in manual mode the
// edits are noted for the readme instead.
class TVxActionGTASettings : public TextEditAction {
public:
  // (Sender, found key without blanks and tabs, text that followed it).
  using TNewFindedStringEvent = std::function<void(TVxLangSource *Sender, const std::string &wPath,
                                                   const std::string &wData)>;

  // Record layout.
  static constexpr size_t ModelLinkOffset = TextFieldSize;
  static constexpr size_t SearchKeyOffset = ModelLinkOffset + 1;
  static constexpr size_t ReplaceValueOffset = SearchKeyOffset + TextFieldSize;
  static constexpr size_t RecordSize = RecordLayout::SettingsRecordSize;
  static_assert(ReplaceValueOffset + TextFieldSize == RecordSize);

  TVxActionGTASettings();

  // Fired for each matching line, before the file is written. Bound to
  // NewFindedString; a host that assigns another handler takes over the
  // undo recording.
  TNewFindedStringEvent OnNewFindedString;

  void InstallMod() override;
  bool ReadPastBody() override;
  void GetLinks() override;
  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  // Replaces every loaded line that starts with the key (blanks and tabs
  // ignored, letter case kept) by key + " " + value, fires
  // OnNewFindedString for each, and writes the current record's file when a
  // line changed, each replaced line keeping its line end and every other
  // line its bytes. False, with the system error set, when the undo record
  // or the file could not be written; the file is then left as it was
  // wherever possible.
  bool ReplaceStr(const std::string &key, const std::string &value);
  // How many leading characters of the line the key (without blanks and
  // tabs) covers, with the blanks and tabs in, before and after it; the
  // line's last character is never examined.
  static int GetKeyCount(std::string_view line, std::string_view key);
  // The text without blanks and tabs.
  static std::string DeleteSpecSimbo(std::string_view text);
  // The old value OnNewFindedString reports for a matching line (key
  // without blanks and tabs): the text after the key, less the one blank
  // that followed it; empty for a line that ends within the key.
  static std::string OldValue(std::string_view line, std::string_view key);
  // While an uninstaller is written, notes the line just found for the
  // record's undo record.
  void NewFindedString(TVxLangSource *Sender, const std::string &wPath, const std::string &wData);

  // The record being carried out.
  std::array<uint8_t, RecordSize> Record{};

private:
  // Puts the chosen vehicle's key into the record; false when it does not
  // fit the field (the record is refused).
  bool ApplyModelOverride();
  void NoteManualEdit(const std::string &key, const std::string &value, const std::string &path);

  // The first eight characters of each of FileLines that are not blanks or
  // tabs, packed, as of the FileLinesLoads in headsOf_: a key is looked for
  // in the few lines that begin like it, not in every line's text.
  std::vector<uint64_t> heads_;
  uint64_t headsOf_ = 0;
};

} // namespace kindrel
