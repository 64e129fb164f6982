/*
 * Shows a frameless, modal, stay-on-top list of the manager's languages, one RowHeight row each
 * with a scaled flag and a label. A left-button release on a row switches the manager's language
 * and closes the dialog with accept. The height is fixed at construction from the language count,
 * and painting and hit-testing walk Languages() in the same order.
 */
#include "TfrmLanguage.h"

#include "TkoLang.h"
#include "TkoLangManager.h"

#include "controls/ControlResources.h"

#include <QMouseEvent>
#include <QPainter>

namespace kindrel {

namespace {

constexpr int FlagLeft = 2;
constexpr int FlagWidth = 28;
// Labels start 2 pixels to the right of the flag column, at x = 32.
constexpr int LabelLeft = FlagLeft + FlagWidth + 2;

} // namespace

TfrmLanguage::TfrmLanguage(TkoLangManager &manager, QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      manager_(manager) {
  setModal(true);
  setCursor(Qt::PointingHandCursor);
  QPalette back = palette();
  back.setColor(QPalette::Window, QColor(55, 55, 55));
  setPalette(back);
  setAutoFillBackground(true);
  setFixedSize(PickerWidth, RowHeight * int(manager_.Languages().size()));
}

void TfrmLanguage::showEvent(QShowEvent *event) {
  setWindowTitle(QStringLiteral("Kindrel 3.0"));
  QDialog::showEvent(event);
}

int TfrmLanguage::RowAt(QPoint point) const {
  if (point.x() < 0 || point.x() >= width() || point.y() < 0)
    return -1;
  // The row comes from integer division: with a RowHeight of 30, y = 65 falls in row 2.
  const int row = point.y() / RowHeight;
  return row < int(manager_.Languages().size()) ? row : -1;
}

void TfrmLanguage::LanguageClick(int row) {
  const auto &languages = manager_.Languages();
  if (row < 0 || row >= int(languages.size()))
    return;
  manager_.ChangeLanguage(languages[size_t(row)].second->LangName);
  accept();
}

void TfrmLanguage::mouseReleaseEvent(QMouseEvent *event) {
  // A release outside every row gives -1, which LanguageClick ignores.
  if (event->button() == Qt::LeftButton)
    LanguageClick(RowAt(event->position().toPoint()));
}

void TfrmLanguage::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), ControlResources::Skin(QStringLiteral("language_back")));
  painter.setFont(ControlResources::UiFont(12));
  painter.setPen(QColor(246, 246, 246));
  int top = 0;
  for (const auto &[code, language] : manager_.Languages()) {
    // KeepAspectRatio fits the flag inside a cell of 28 by RowHeight; the offsets below centre it
    // in that cell.
    const QImage flag = language->LangImage.scaled(FlagWidth, RowHeight, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation);
    painter.drawImage(
        QPoint(FlagLeft + (FlagWidth - flag.width()) / 2, top + (RowHeight - flag.height()) / 2),
        flag);
    painter.drawText(QRect(LabelLeft, top, width() - LabelLeft - 2, RowHeight), Qt::AlignCenter,
                     QString::fromStdString(language->LangLabel));
    top += RowHeight;
  }
}

} // namespace kindrel
