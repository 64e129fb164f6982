#pragma once

#include <QRect>
#include <QString>

class QLabel;

namespace kindrel {

// How the info actions lay out a caption and its value in a frame: the
// caption sized to its text, the value shortened (with the full text as its
// hint) to fit beside it, the pair at the frame's left or centred in it.
namespace InfoRowLayout {

// `reserve` is room kept beside the caption when the value is shortened;
// `top` < 0 keeps the caption's top.
void Place(QLabel &caption, QLabel &value, const QString &fullValue, const QRect &frame,
           int reserve, int top, bool centre);

} // namespace InfoRowLayout

} // namespace kindrel
