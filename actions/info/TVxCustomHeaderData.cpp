/*
 * Reads the author record of a V3 step, a fixed block of RowCount text fields. It stores the name,
 * web and mail fields in the AUTOR_DESCRIPTION section of DataConfig, copies the raw block to
 * DataStream, and shows each non-empty field beside its caption. Labels assigned through Caption
 * and Text stay hidden until ReadData fills them. SetPosLabels then stacks the shown rows in the
 * frame and sizes the frame to fit them.
 */
#include "TVxCustomHeaderData.h"

#include "InfoRowLayout.h"

#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"

#include <QLabel>

#include <algorithm>

namespace kindrel {

namespace {

// A language a line.
// clang-format off
const std::vector<std::string> HeaderPhrases = {
    "[ru]",           "1=Автор:",      "2=Email:", "3=Сайт автора:",        "4=Добавил:",
    "[en]",           "1=Autor:",      "2=Email:", "3=Web Site to Autor:",  "4=Uploader:",
    "[fr]",           "1=Auteur:",     "2=Email:", "3=Site:",               "4=Mis a jour par:",
    "[de]",           "1=Der Autor:",  "2=Email:", "3=Seite:",              "4=Uploader:",
};
// clang-format on

// The numbers of the table above; the last is the uploader action's caption.
enum class HeaderPhrase { Author = 1, EMail = 2, Web = 3, Uploader = 4 };

// The caption of each row, in the order of TVxCustomHeaderData::Row.
constexpr HeaderPhrase RowCaptions[] = {HeaderPhrase::Author, HeaderPhrase::EMail,
                                        HeaderPhrase::Web};

constexpr const char *Section = "AUTOR_DESCRIPTION";

} // namespace

TVxCustomHeaderData::TVxCustomHeaderData() {
  LangList(HeaderPhrases);
  SetComponentID("V3");
}

// The text of row r starts at r × FieldSize within the record.
std::string TVxCustomHeaderData::Field(Row row) const {
  return LittleEndian::ReadFixedText(record_.data() + size_t(row) * FieldSize, FieldSize);
}

void TVxCustomHeaderData::ReadData() {
  TVxActionManager &manager = *ActionManager();
  // Zeroing first leaves empty any field that a short read did not reach.
  record_.fill(0);
  ReadInfo(record_.data(), RecordSize);
  manager.DataConfig.WriteString(Section, "AUTOR_NAME", Field(AutorRow));
  manager.DataConfig.WriteString(Section, "AUTOR_WEB", Field(WebRow));
  manager.DataConfig.WriteString(Section, "AUTOR_MAIL", Field(EMailRow));
  DataStream.Write(record_.data(), RecordSize);
  SetDataToControls();
}

void TVxCustomHeaderData::Caption(Row row, QLabel *label) {
  captions_[row] = label;
  if (label)
    label->hide();
}

void TVxCustomHeaderData::Text(Row row, QLabel *label) {
  texts_[row] = label;
  if (label)
    label->hide();
}

// Both offsets are kept within 4 to 30 pixels.
void TVxCustomHeaderData::TopFirstLabel(int value) {
  topFirstLabel_ = std::clamp(value, 4, 30);
}

void TVxCustomHeaderData::LeftFirstLabel(int value) {
  leftFirstLabel_ = std::clamp(value, 4, 30);
}

void TVxCustomHeaderData::SetDataToControls() {
  for (int row = 0; row < RowCount; ++row) {
    const std::string value = Field(Row(row));
    // A row with no text, or without both labels, stays hidden and is not placed.
    if (value.empty() || !captions_[row] || !texts_[row])
      continue;
    texts_[row]->setText(QString::fromStdString(value));
    captions_[row]->setText(QString::fromStdString(Phrase(RowCaptions[row])));
    captions_[row]->show();
    texts_[row]->show();
  }
  SetPosLabels();
}

void TVxCustomHeaderData::SetPosLabels() {
  if (!frame_)
    return;
  // Lowering the frame keeps it behind the labels placed over it.
  frame_->lower();
  const QRect frame = frame_->geometry();
  int y = frame.top();
  for (int row = 0; row < RowCount; ++row) {
    QLabel *caption = captions_[row];
    QLabel *text = texts_[row];
    // Hidden rows take no room, so the shown rows close up.
    if (!caption || !text || caption->isHidden())
      continue;
    // The left offset is passed as the reserve kept beside the caption when the value is
    // shortened, not as a position.
    InfoRowLayout::Place(*caption, *text, QString::fromStdString(Field(Row(row))), frame,
                         leftFirstLabel_, y + topFirstLabel_, LabelsCenter);
    y += caption->height();
  }
  // The frame holds its rows (with the room above the first), nothing more;
  // without rows it is not shown at all.
  const int rows = y - frame.top();
  // Each row sits topFirstLabel_ below the running y, and y grows by the caption's height. Two
  // 15-pixel rows with an offset of 4 give a frame 34 pixels high.
  frame_->resize(frame.width(), rows > 0 ? rows + topFirstLabel_ : 0);
}

} // namespace kindrel
