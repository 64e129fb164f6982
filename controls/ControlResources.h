#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace kindrel {

// The program's compiled-in art and its interface font.
namespace ControlResources {

// The picture named `name` (without ".png") from the compiled-in art, e.g.
// "main_background" or "shadow/PngImage_1". A missing name gives a null image.
QImage Skin(const QString &name);

// Starts decoding the named art on another thread, so that a window that
// paints it first finds it decoded while it was being built; Skin takes
// it, waiting for the decode if it has not finished.
void DecodeAhead(const QString &name);

// The interface font (DejaVu Sans) at a pixel size. The font files of the
// system's DejaVu package are registered on first use when the font database
// does not list the family, so offscreen renders look the same everywhere.
QFont UiFont(int pixelSize, bool bold = false);

// A colour given as a 24-bit number in the blue-green-red byte order that the
// window layouts store (0x00BBGGRR).
QColor ColorFromBgr(uint32_t value);

} // namespace ControlResources

} // namespace kindrel
