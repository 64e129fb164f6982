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

// "V3": the author's name, e-mail address and web site. Copies them into
// DataConfig, shows each non-empty one as a caption and value row in its
// frame, and hands its record back unchanged for the uninstaller.
class TVxCustomHeaderData : public TVxAction {
public:
  static constexpr size_t FieldSize = RecordLayout::PathSize;
  static constexpr size_t RecordSize = RecordLayout::AuthorRecordSize;
  enum Row { AutorRow, EMailRow, WebRow, RowCount };

  TVxCustomHeaderData();

  void ReadData() override;

  std::string Field(Row row) const;

  // Published: setting a label hides it.
  QLabel *Caption(Row row) const { return captions_[row]; }
  void Caption(Row row, QLabel *label);
  QLabel *Text(Row row) const { return texts_[row]; }
  void Text(Row row, QLabel *label);
  void AutorNameCaption(QLabel *label) { Caption(AutorRow, label); }
  void AutorNameText(QLabel *label) { Text(AutorRow, label); }
  void EMailCaption(QLabel *label) { Caption(EMailRow, label); }
  void EMailText(QLabel *label) { Text(EMailRow, label); }
  void WebCaption(QLabel *label) { Caption(WebRow, label); }
  void WebText(QLabel *label) { Text(WebRow, label); }
  QWidget *AutorDataFrame() const { return frame_; }
  void AutorDataFrame(QWidget *frame) { frame_ = frame; }
  bool LabelsCenter = false;
  int TopFirstLabel() const { return topFirstLabel_; }
  void TopFirstLabel(int value);
  int LeftFirstLabel() const { return leftFirstLabel_; }
  void LeftFirstLabel(int value);

  void SetDataToControls();
  void RefreshDataControls() { SetDataToControls(); }
  void SetPosLabels();

private:
  std::array<uint8_t, RecordSize> record_{};
  std::array<QPointer<QLabel>, RowCount> captions_;
  std::array<QPointer<QLabel>, RowCount> texts_;
  QPointer<QWidget> frame_;
  int topFirstLabel_ = 4;
  int leftFirstLabel_ = 4;
};

} // namespace kindrel
