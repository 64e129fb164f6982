#pragma once

#include "controls/TNbLabel.h"
#include "engine/RecordLayout.h"
#include "engine/TVxAction.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

namespace kindrel {

// "V1": the mod's identity and description. It tells installer from
// uninstaller, fills the manager and DataConfig, shows the name and the
// description, and hands its record back for the uninstaller marked as one,
// with the folder the mod went into. Works without labels (no window).
class TVxModDescriptionData : public TVxAction {
public:
  static constexpr size_t RecordSize = RecordLayout::DescriptionHeaderSize;
  static constexpr size_t DefaultPathOffset = 13;
  static constexpr size_t TextFieldSize = RecordLayout::PathSize;

  TVxModDescriptionData();

  void ReadData() override;
  void GetData(uint8_t *dest) override;

  const std::string &ModTitle() const { return modTitle_; }
  const std::string &Description() const { return description_; }
  std::string DefaultPath() const;

  // Published: the labels are hidden when set and shown once they have text.
  QLabel *ModName() const { return modName_; }
  void ModName(QLabel *label);
  TNbLabel *DescriptionText() const { return descriptionText_; }
  void DescriptionText(TNbLabel *label);
  QWidget *ModNameFrame() const { return modNameFrame_; }
  void ModNameFrame(QWidget *frame) { modNameFrame_ = frame; }
  int TopFirstLabel() const { return topFirstLabel_; }
  void TopFirstLabel(int value);
  int LeftFirstLabel() const { return leftFirstLabel_; }
  void LeftFirstLabel(int value);

  void SetDataToControls();
  void RefreshDataControls() { SetDataToControls(); }
  void SetPosLabels();

private:
  std::array<uint8_t, RecordSize> record_{};
  std::string modTitle_;
  std::string description_;
  QPointer<QLabel> modName_;
  QPointer<TNbLabel> descriptionText_;
  QPointer<QWidget> modNameFrame_;
  int topFirstLabel_ = 4;
  int leftFirstLabel_ = 4;
};

} // namespace kindrel
