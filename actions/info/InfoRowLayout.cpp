/*
 * Places one caption and value pair in a frame, sizing the caption first so the value can be
 * shortened to the room left.
 */
#include "InfoRowLayout.h"

#include "controls/TextShortening.h"

#include <QLabel>

namespace kindrel::InfoRowLayout {

void Place(QLabel &caption, QLabel &value, const QString &fullValue, const QRect &frame,
           int reserve, int top, bool centre) {
  caption.adjustSize();
  TextShortening::ShortenLabel(value, fullValue, caption.width() + reserve, frame.width());
  // When centred, the pair's combined width is split about the frame's middle.
  const int left = centre ? frame.left() + frame.width() / 2 - (caption.width() + value.width()) / 2
                          : frame.left();
  caption.move(left, top < 0 ? caption.y() : top);
  value.move(left + caption.width() + 4, caption.y());
}

} // namespace kindrel::InfoRowLayout
