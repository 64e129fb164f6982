/*
 * Draws a three-piece bar: the stretched centre first, then the two end pieces at their own sizes
 * over it.
 */
#include "SkinPainter.h"

namespace kindrel::SkinPainter {

void ThreePieces(QPainter &painter, QSize size, const QImage &left, const QImage &centre,
                 const QImage &right) {
  const int leftWidth = left.isNull() ? 0 : left.width();
  const int rightWidth = right.isNull() ? 0 : right.width();
  // For example, width 100 with 8-pixel ends: the centre fills x 8 to 92, 84 pixels wide.
  if (!centre.isNull())
    painter.drawImage(QRect(leftWidth, 0, size.width() - leftWidth - rightWidth, size.height()),
                      centre);
  if (!left.isNull())
    painter.drawImage(QPoint(0, 0), left);
  if (!right.isNull())
    painter.drawImage(QPoint(size.width() - rightWidth, 0), right);
}

} // namespace kindrel::SkinPainter
