#pragma once

#include "engine/RecordLayout.h"
#include "engine/TVxAction.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

namespace kindrel {

// "V4": the name of the site user who uploaded the mod. Copies it into
// DataConfig, shows it as a caption and value row, and hands its record
// back unchanged for the uninstaller.
class TVxUpploaderDescriptionData : public TVxAction {
public:
  static constexpr size_t RecordSize = RecordLayout::UploaderRecordSize;

  TVxUpploaderDescriptionData();

  void ReadData() override;

  std::string UploaderName() const;

  // Published: setting a label hides it.
  QLabel *UploaderCaption() const { return caption_; }
  void UploaderCaption(QLabel *label);
  QLabel *UploaderText() const { return text_; }
  void UploaderText(QLabel *label);
  QWidget *UploaderDataFrame() const { return frame_; }
  // Hidden until a record names an uploader: an empty frame looks broken.
  void UploaderDataFrame(QWidget *frame);
  bool LabelsCenter = false;

  void SetDataToControls();
  void RefreshDataControls() { SetDataToControls(); }
  void SetPosLabels();

private:
  std::array<uint8_t, RecordSize> record_{};
  QPointer<QLabel> caption_;
  QPointer<QLabel> text_;
  QPointer<QWidget> frame_;
};

} // namespace kindrel
