/*
 * Lays out caption-and-value label pairs on a parent widget. Row starts from a fixed left point
 * and shortens the value to fit. CentredRow centres the whole pair in a rectangle.
 */
#include "GalleryWidgets.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/TextShortening.h"

#include <QPixmap>

namespace kindrel::gallery {

void Row(QWidget *parent, const QPoint &at, const QString &caption, const QString &value,
         int width) {
  auto *left = Label(parent, QRect(at, QSize(10, 14)), caption, 11);
  left->FontColor(KindrelSkins::MutedTextColor);
  left->adjustSize();
  // The value starts 4 px after the fitted caption and gets what is left of width; at x 50, width
  // 144 and a 40 px caption, x = 94 and the value has 100 px.
  const int x = at.x() + left->width() + 4;
  const QString shown =
      TextShortening::Shorten(value, at.x() + width - x, QFontMetrics(left->font()));
  auto *right = Label(parent, QRect(x, at.y(), at.x() + width - x, 14), shown, 11);
  // The full value is kept as a tooltip only when Shorten changed it.
  if (shown != value) {
    right->setToolTip(value);
  }
}

void CentredRow(QWidget *parent, const QRect &area, const QString &caption, const QString &value) {
  const QFont font = ControlResources::UiFont(11);
  const QFontMetrics metrics(font);
  const int captionWidth = metrics.horizontalAdvance(caption);
  // The value is measured with the same UiFont(11, true) its label is made with, so the centred
  // pair matches what is drawn.
  const int valueWidth = QFontMetrics(ControlResources::UiFont(11, true)).horizontalAdvance(value);
  const int left = area.x() + area.width() / 2 - (captionWidth + 4 + valueWidth) / 2;
  const int top = area.y() + (area.height() - 14) / 2;
  auto *c = Label(parent, QRect(left, top, captionWidth + 2, 14), caption, 11);
  c->FontColor(KindrelSkins::MutedTextColor);
  Label(parent, QRect(left + captionWidth + 4, top, valueWidth + 2, 14), value, 11, true);
}

} // namespace kindrel::gallery
