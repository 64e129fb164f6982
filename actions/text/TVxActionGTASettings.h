#pragma once

#include "TextEditAction.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kindrel {

// "N6": replaces settings lines of the game's data files (handling.cfg,
// vehicles.ide, carcols.dat, carmods.dat). A line is found by the key at its
// start, blanks and tabs ignored, and becomes the key, one blank and the new
// values. The key may be overridden by the vehicle chosen in the
// replace-model picker (DataConfig section "N6"). While an uninstaller is
// written, each replaced line gets an undo block addressed to this action;
// in manual mode the edits are noted for the readme instead.
class TVxActionGTASettings : public TextEditAction {
public:
  // (Sender, found key without blanks and tabs, text that followed it).
  using TNewFindedStringEvent = std::function<void(TVxLangSource *Sender, const std::string &wPath,
                                                   const std::string &wData)>;

  // Record layout.
  static constexpr size_t ModelLinkOffset = 1024;
  static constexpr size_t SearchKeyOffset = 1025;
  static constexpr size_t ReplaceValueOffset = 2049;
  static constexpr size_t RecordSize = 3073;

  TVxActionGTASettings();

  // Bound to NewFindedString; a host that assigns another handler takes
  // over the undo recording.
  TNewFindedStringEvent OnNewFindedString;

  void InstallMod() override;
  void GetLinks() override;
  void WriteToReadme() override;
  std::string GetDiscriptionAction() override;

  // Replaces every loaded line that starts with the key (blanks and tabs
  // ignored, letter case kept) by key + " " + value, fires
  // OnNewFindedString for each, and writes the lines to the current
  // record's file in the single-byte code page with CR LF. False, with the
  // system error set, when an undo block or the file could not be written;
  // the file is then left as it was wherever possible.
  bool ReplaceStr(const std::string &key, const std::string &value);
  // How many leading characters of the line the key (without blanks and
  // tabs) covers, with the blanks and tabs in, before and after it; the
  // line's last character is never examined.
  static int GetKeyCount(std::string_view line, std::string_view key);
  // The text without blanks and tabs.
  static std::string DeleteSpecSimbo(std::string_view text);
  // What the undo block keeps of a matching line (key without blanks and
  // tabs): the text after the key, less the one blank that the restored
  // line puts back; empty for a line that ends within the key.
  static std::string OldValue(std::string_view line, std::string_view key);
  // Writes one undo block while an uninstaller is written.
  void NewFindedString(TVxLangSource *Sender, const std::string &wPath, const std::string &wData);

  // The record being carried out.
  std::array<uint8_t, RecordSize> Record{};

private:
  // Puts the chosen vehicle's key into the record; false when it does not
  // fit the field (the record is refused).
  bool ApplyModelOverride();
  void NoteManualEdit(const std::string &key, const std::string &value, const std::string &path);

  uint32_t undoFailure_ = 0;
};

} // namespace kindrel
