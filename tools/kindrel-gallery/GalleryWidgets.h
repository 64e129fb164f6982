#pragma once

#include "controls/ZephLabelColor.h"

#include <QImage>
#include <QLabel>
#include <QRect>

namespace kindrel::gallery {

// A plain picture at a point (in a box of the given size, centred, when one
// is given).
QLabel *Picture(QWidget *parent, const QPoint &at, const QImage &image, const QSize &box = {});
// A label in the interface font and text colour.
ZephLabelColor *Label(QWidget *parent, const QRect &area, const QString &text, int pixelSize,
                      bool bold = false);
// A caption and its value side by side, the value shortened to the width.
void Row(QWidget *parent, const QPoint &at, const QString &caption, const QString &value,
         int width);
// The same, centred in an area.
void CentredRow(QWidget *parent, const QRect &area, const QString &caption, const QString &value);

} // namespace kindrel::gallery
