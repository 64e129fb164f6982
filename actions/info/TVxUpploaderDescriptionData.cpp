/*
 * Reads the fixed-size uploader record, stores its name in DataConfig, passes the record on to
 * DataStream unchanged and shows the name as a caption and value row. The three widgets come in
 * through setters that hide them; SetDataToControls shows them once a record names someone, and
 * SetPosLabels then lays them out inside the frame.
 */
#include "TVxUpploaderDescriptionData.h"

#include "InfoRowLayout.h"

#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"

#include <QLabel>

namespace kindrel {

namespace {

const std::vector<std::string> UploaderPhrases = {
    "[ru]", "1=Добавил:", "[en]", "1=Uploader:", "[fr]", "1=Mis a jour par:", "[de]", "1=Uploader:",
};

// The numbers of the table above.
enum class UploaderPhrase { Caption = 1 };

} // namespace

TVxUpploaderDescriptionData::TVxUpploaderDescriptionData() {
  LangList(UploaderPhrases);
  SetComponentID("V4");
}

std::string TVxUpploaderDescriptionData::UploaderName() const {
  return LittleEndian::ReadFixedText(record_.data(), RecordSize);
}

void TVxUpploaderDescriptionData::ReadData() {
  TVxActionManager &manager = *ActionManager();
  // Zeroed first because ReadInfo's result goes unchecked: after a short read the unread tail
  // holds zeros, not the previous record's bytes.
  record_.fill(0);
  ReadInfo(record_.data(), RecordSize);
  // UTF-8 as the labels read it: the records then name the uploader as the
  // window shows him.
  manager.DataConfig.WriteString("UPLOADER_DESCRIPTION", "UPLOADER_NAME", UploaderName());
  DataStream.Write(record_.data(), RecordSize);
  SetDataToControls();
}

void TVxUpploaderDescriptionData::UploaderDataFrame(QWidget *frame) {
  frame_ = frame;
  if (frame)
    frame->hide();
}

void TVxUpploaderDescriptionData::UploaderCaption(QLabel *label) {
  caption_ = label;
  if (label)
    label->hide();
}

void TVxUpploaderDescriptionData::UploaderText(QLabel *label) {
  text_ = label;
  if (label)
    label->hide();
}

void TVxUpploaderDescriptionData::SetDataToControls() {
  const std::string name = UploaderName();
  // Labels are only ever shown here, never hidden again: hiding is left to the setters.
  if (!name.empty() && caption_ && text_) {
    text_->setText(QString::fromStdString(name));
    caption_->setText(QString::fromStdString(Phrase(UploaderPhrase::Caption)));
    caption_->show();
    text_->show();
  }
  if (frame_)
    frame_->setVisible(!name.empty());
  SetPosLabels();
}

void TVxUpploaderDescriptionData::SetPosLabels() {
  // QPointer turns a deleted widget into null, so these checks also cover widgets destroyed after
  // they were set.
  if (!caption_ || !text_ || !frame_ || caption_->isHidden())
    return;
  InfoRowLayout::Place(*caption_, *text_, QString::fromStdString(UploaderName()),
                       frame_->geometry(), 0, -1, LabelsCenter);
}

} // namespace kindrel
