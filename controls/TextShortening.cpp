#include "TextShortening.h"

namespace kindrel::TextShortening {

QString Shorten(const QString &text, int maxWidth,
                const std::function<int(const QString &)> &measure, bool *shortened) {
  QString result = text;
  bool cut = false;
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

} // namespace kindrel::TextShortening
