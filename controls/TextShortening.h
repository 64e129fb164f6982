#pragma once

#include <QFontMetrics>
#include <QString>

class QLabel;

#include <functional>

namespace kindrel {

// The shortening every label of the program uses when its text is too wide:
// while the text does not fit and is longer than 4 characters, its last
// character is dropped and its last three characters become dots.
namespace TextShortening {

// `measure` gives a text's width; the text fits when that width is at most
// maxWidth. `shortened`, when given, tells whether anything was cut.
QString Shorten(const QString &text, int maxWidth,
                const std::function<int(const QString &)> &measure, bool *shortened = nullptr);
QString Shorten(const QString &text, int maxWidth, const QFontMetrics &metrics,
                bool *shortened = nullptr);

// Shows text on the label, shortened until left + its width <= right in the
// label's font, and sizes the label to what it shows. A shortened label
// gives the full text as its hint; any other has none (a hint left from an
// earlier, narrower layout would repeat what is already shown). True when cut.
bool ShortenLabel(QLabel &label, const QString &text, int left, int right);

} // namespace TextShortening

} // namespace kindrel
