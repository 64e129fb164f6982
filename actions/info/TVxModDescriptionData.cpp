/*
 * Decodes the V1 record: a mode byte, then little-endian type, mod and game ids, the default path
 * field, a publish byte, the title field and a 4-byte description length. ReadData pushes these
 * into the manager and DataConfig, copies the record into DataStream (re-marked as uninstaller
 * when installing), follows it with the description, then shows the labels. GetData later patches
 * the game folder into that copy at stream position 0 before the base class hands the stream out.
 */
#include "TVxModDescriptionData.h"

#include "controls/TNbLabel.h"
#include "controls/TextShortening.h"
#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"

#include <QLabel>

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

// Record layout.
constexpr size_t InstallModeOffset = 0;
constexpr size_t TypeModOffset = 1;
constexpr size_t IdModOffset = 5;
constexpr size_t IdGameOffset = 9;
// The path field begins right after the game id (9 + 4 = 13), and the publish byte follows it; the
// static_assert checks that title, then the 4-byte size, end exactly at RecordSize.
constexpr size_t PublishOffset =
    TVxModDescriptionData::DefaultPathOffset + TVxModDescriptionData::TextFieldSize;
constexpr size_t ModTitleOffset = PublishOffset + 1;
constexpr size_t DescriptionSizeOffset = ModTitleOffset + TVxModDescriptionData::TextFieldSize;
static_assert(DescriptionSizeOffset + 4 == TVxModDescriptionData::RecordSize);

constexpr uint8_t ModeInstaller = 1;
constexpr uint8_t ModeUninstaller = 2;

} // namespace

TVxModDescriptionData::TVxModDescriptionData() {
  SetComponentID("V1");
}

std::string TVxModDescriptionData::DefaultPath() const {
  return LittleEndian::ReadFixedText(record_.data() + DefaultPathOffset, TextFieldSize);
}

void TVxModDescriptionData::ReadData() {
  TVxActionManager &manager = *ActionManager();
  record_.fill(0);
  ReadInfo(record_.data(), RecordSize);

  const uint8_t mode = record_[InstallModeOffset];
  // Any other mode byte leaves Installator as the manager already had it.
  if (mode == ModeInstaller)
    manager.Installator = true;
  else if (mode == ModeUninstaller)
    manager.Installator = false;
  manager.Publish = record_[PublishOffset] != 0;
  manager.IdMod = LittleEndian::ReadU32(record_.data() + IdModOffset);
  manager.IdGame = LittleEndian::ReadU32(record_.data() + IdGameOffset);

  modTitle_ = LittleEndian::ReadFixedText(record_.data() + ModTitleOffset, TextFieldSize);
  TNbMemIniFile &config = manager.DataConfig;
  config.WriteString("MOD_DESCRIPTION", "MOD_NAME", modTitle_);
  config.WriteString("MOD_DESCRIPTION", "PUBLISH", std::to_string(record_[PublishOffset]));
  config.WriteString("MOD_DESCRIPTION", "ID_GAME", std::to_string(manager.IdGame));
  config.WriteString("MOD_DESCRIPTION", "ID_MOD", std::to_string(manager.IdMod));
  config.WriteString("MOD_DESCRIPTION", "TYPE_MOD",
                     std::to_string(LittleEndian::ReadU32(record_.data() + TypeModOffset)));
  config.WriteString("MOD_DESCRIPTION", "DEFAULT_PATH", DefaultPath());

  // Changing the mode before the copy makes the uninstaller's record read as mode 2, so loading it
  // sets Installator false.
  if (manager.Installator)
    record_[InstallModeOffset] = ModeUninstaller;
  // The record goes first in DataStream so that GetData can overwrite it in place at position 0;
  // the description follows it.
  DataStream.Write(record_.data(), RecordSize);

  const uint32_t size = LittleEndian::ReadU32(record_.data() + DescriptionSizeOffset);
  // A size past the end of the package is damage, not a reason to allocate.
  if (size != 0 && FitsInfoText(size, "DescriptionSize " + std::to_string(size))) {
    std::string description(size, '\0');
    // A short read shrinks the text to the bytes actually read, so DataStream and DataConfig get
    // only those.
    description.resize(ReadInfo(description.data(), description.size()));
    DataStream.Write(description.data(), description.size());
    description_ = description;
    TMemoryStream bytes;
    bytes.Write(description.data(), description.size());
    bytes.SetPosition(0);
    config.WriteBinaryStream("MOD_DESCRIPTION", "DESCRIPTION", bytes);
  }
  SetDataToControls();
}

void TVxModDescriptionData::ModName(QLabel *label) {
  modName_ = label;
  if (label)
    label->hide();
}

void TVxModDescriptionData::DescriptionText(TNbLabel *label) {
  descriptionText_ = label;
  if (label)
    label->hide();
}

void TVxModDescriptionData::TopFirstLabel(int value) {
  // Insets are kept between 4 and 30 pixels: 50 becomes 30, and 0 becomes 4.
  topFirstLabel_ = std::clamp(value, 4, 30);
}

void TVxModDescriptionData::LeftFirstLabel(int value) {
  leftFirstLabel_ = std::clamp(value, 4, 30);
}

void TVxModDescriptionData::SetDataToControls() {
  if (modName_ && !modTitle_.empty()) {
    modName_->setText(QString::fromStdString(modTitle_));
    modName_->show();
  }
  if (descriptionText_ && !description_.empty()) {
    descriptionText_->Caption(QString::fromStdString(description_));
    descriptionText_->show();
  }
  SetPosLabels();
}

void TVxModDescriptionData::SetPosLabels() {
  if (!modNameFrame_)
    return;
  // Lowering the frame puts it beneath its sibling widgets, so the name label moved onto it is
  // drawn on top.
  modNameFrame_->lower();
  if (!modName_ || modName_->isHidden())
    return;
  const QRect frame = modNameFrame_->geometry();
  modName_->move(frame.left() + leftFirstLabel_, frame.top() + topFirstLabel_);
  // The full title is passed every time, and it is fitted to the frame's width less the left
  // inset.
  TextShortening::ShortenLabel(*modName_, QString::fromStdString(modTitle_), leftFirstLabel_,
                               frame.width() - leftFirstLabel_);
}

void TVxModDescriptionData::GetData(uint8_t *dest) {
  // The folder must fit whole: a cut path would name another folder, so a
  // path too long is left empty and the uninstaller asks for the folder.
  const std::string &path = ActionManager()->GamePath();
  uint8_t *field = record_.data() + DefaultPathOffset;
  std::memset(field, 0, TextFieldSize);
  // A path of TextFieldSize bytes or more leaves the field all zeros; a shorter one always keeps
  // at least one zero byte after it.
  if (path.size() < TextFieldSize)
    std::memcpy(field, path.data(), path.size());
  // The stream position is restored so that the patch at 0 leaves later writes and reads where
  // they were.
  const size_t position = DataStream.Position();
  DataStream.SetPosition(0);
  DataStream.Write(record_.data(), RecordSize);
  DataStream.SetPosition(position);
  TVxAction::GetData(dest);
}

} // namespace kindrel
