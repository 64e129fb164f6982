/*
 * Shortens a string until it fits a width, using a measuring function, font metrics or a label's
 * own font.
 */
#include "TextShortening.h"

#include <QLabel>

#include <algorithm>

namespace kindrel::TextShortening {

QString Shorten(const QString &text, int maxWidth,
                const std::function<int(const QString &)> &measure, bool *shortened) {
  QString result = text;
  bool cut = false;
  // For example, "Hello world" becomes "Hello w..." in the first round and "Hello ..." in the
  // next. The loop stops at 4 characters even if the text is still too wide.
  while (measure(result) > maxWidth && result.size() > 4) {
    result.chop(1);
    result.replace(result.size() - 3, 3, QStringLiteral("..."));
    cut = true;
  }
  if (shortened) {
    *shortened = cut;
  }
  return result;
}

QString Shorten(const QString &text, int maxWidth, const QFontMetrics &metrics, bool *shortened) {
  return Shorten(
      text, maxWidth, [&](const QString &t) { return metrics.horizontalAdvance(t); }, shortened);
}

bool ShortenLabel(QLabel &label, const QString &text, int left, int right) {
  bool cut = false;
  const QFontMetrics metrics = label.fontMetrics();
  // The width available is right - left.
  const QString shown = Shorten(text, right - left, metrics, &cut);
  label.setText(shown);
  label.setToolTip(cut ? text : QString());
  // The label's height stays at least the font height.
  label.resize(metrics.horizontalAdvance(shown), std::max(label.height(), metrics.height()));
  return cut;
}

} // namespace kindrel::TextShortening
