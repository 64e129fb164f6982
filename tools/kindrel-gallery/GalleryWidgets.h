#pragma once

#include "controls/KindrelSkins.h"
#include "controls/ZephLabelColor.h"

#include <QImage>
#include <QLabel>
#include <QRect>

namespace kindrel::gallery {

using KindrelSkins::Label;
using KindrelSkins::Picture;

// A caption and its value side by side, the value shortened to the width.
void Row(QWidget *parent, const QPoint &at, const QString &caption, const QString &value,
         int width);
// The same, centred in an area.
void CentredRow(QWidget *parent, const QRect &area, const QString &caption, const QString &value);

} // namespace kindrel::gallery
