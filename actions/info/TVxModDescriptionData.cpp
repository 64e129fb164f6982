#include "TVxModDescriptionData.h"

#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

// Record layout.
constexpr size_t InstallModeOffset = 0;
constexpr size_t TypeModOffset = 1;
constexpr size_t IdModOffset = 5;
constexpr size_t IdGameOffset = 9;
constexpr size_t PublishOffset = 1037;
constexpr size_t ModTitleOffset = 1038;
constexpr size_t DescriptionSizeOffset = 2062;

constexpr uint8_t ModeInstaller = 1;
constexpr uint8_t ModeUninstaller = 2;

} // namespace

TVxModDescriptionData::TVxModDescriptionData() { SetComponentID("V1"); }

std::string TVxModDescriptionData::DefaultPath() const {
  return LittleEndian::ReadFixedText(record_.data() + DefaultPathOffset, TextFieldSize);
}

void TVxModDescriptionData::ReadData() {
  TVxActionManager &manager = *ActionManager();
  record_.fill(0);
  manager.ReadPackage(record_.data(), RecordSize);

  const uint8_t mode = record_[InstallModeOffset];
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

  if (manager.Installator)
    record_[InstallModeOffset] = ModeUninstaller;
  DataStream.Write(record_.data(), RecordSize);

  const uint32_t size = LittleEndian::ReadU32(record_.data() + DescriptionSizeOffset);
  if (size == 0)
    return;
  // A size past the end of the package is damage, not a reason to allocate.
  std::string description(size_t(std::min<int64_t>(size, manager.PackageRemaining())), '\0');
  description.resize(manager.ReadPackage(description.data(), description.size()));
  if (description.size() < size)
    manager.PackageShortRead = true;
  DataStream.Write(description.data(), description.size());
  description_ = description;
  TMemoryStream bytes;
  bytes.Write(description.data(), description.size());
  bytes.SetPosition(0);
  config.WriteBinaryStream("MOD_DESCRIPTION", "DESCRIPTION", bytes);
}

void TVxModDescriptionData::GetData(uint8_t *dest) {
  // The folder must fit whole: a cut path would name another folder, so a
  // path too long is left empty and the uninstaller asks for the folder.
  const std::string &path = ActionManager()->GamePath();
  uint8_t *field = record_.data() + DefaultPathOffset;
  std::memset(field, 0, TextFieldSize);
  if (path.size() < TextFieldSize)
    std::memcpy(field, path.data(), path.size());
  const size_t position = DataStream.Position();
  DataStream.SetPosition(0);
  DataStream.Write(record_.data(), RecordSize);
  DataStream.SetPosition(position);
  TVxAction::GetData(dest);
}

} // namespace kindrel
