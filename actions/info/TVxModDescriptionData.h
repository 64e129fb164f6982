#pragma once

#include "engine/TVxAction.h"

#include <array>
#include <cstdint>
#include <string>

namespace kindrel {

// "V1": the mod's identity and description. It tells installer from
// uninstaller, fills the manager and DataConfig, and hands its record back
// for the uninstaller marked as one, with the folder the mod went into.
class TVxModDescriptionData : public TVxAction {
public:
  static constexpr size_t RecordSize = 2066;
  static constexpr size_t DefaultPathOffset = 13;
  static constexpr size_t TextFieldSize = 1024;

  TVxModDescriptionData();

  void ReadData() override;
  void GetData(uint8_t *dest) override;

  const std::string &ModTitle() const { return modTitle_; }
  const std::string &DescriptionText() const { return description_; }
  std::string DefaultPath() const;

private:
  std::array<uint8_t, RecordSize> record_{};
  std::string modTitle_;
  std::string description_;
};

} // namespace kindrel
