/*
 * A label widget that rewraps caption_ into lines_ on every paint and draws them from line
 * scrollPos_ down. Caption() resets the scroll, and with AutoSize on, Fit() resizes the widget to
 * the wrapped text. ScrollPos() and UpdateLines() keep scrollPos_ within the lines. Mouse enter,
 * leave and left-button release go to the matching callbacks when they are set.
 */
#include "TNbCustomLabel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kindrel {

TNbCustomLabel::TNbCustomLabel(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TNbCustomLabel::Caption(const QString &text) {
  caption_ = text;
  scrollPos_ = 0;
  Fit();
  update();
}

void TNbCustomLabel::AutoSize(bool value) {
  autoSize_ = value;
  Fit();
}

void TNbCustomLabel::TextColor(const QColor &color) {
  textColor_ = color;
  update();
}

void TNbCustomLabel::ScrollPos(int value) {
  value = std::max(0, value);
  const int count = int(WrapText(caption_, fontMetrics(), width(), WordWrap).size());
  // Counts the lines at the current width: with 5 lines, 4 is taken and 5 is ignored. An empty
  // caption still wraps to one line, so 0 is always accepted.
  if (value > count - 1 && value > 0) {
    return;
  }
  scrollPos_ = value;
  update();
}

QStringList TNbCustomLabel::WrapText(const QString &text, const QFontMetrics &metrics, int width,
                                     bool wordWrap) {
  QStringList result;
  // Works on a copy, since replace changes the string it is called on. "\r\n" becomes one break
  // rather than two.
  const QStringList paragraphs =
      QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
  for (const QString &paragraph : paragraphs) {
    if (!wordWrap || metrics.horizontalAdvance(paragraph) <= width) {
      result << paragraph;
      continue;
    }
    QString line;
    const QStringList words = paragraph.split(QLatin1Char(' '));
    for (const QString &word : words) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (metrics.horizontalAdvance(candidate) <= width) {
        line = candidate;
        continue;
      }
      if (!line.isEmpty()) {
        result << line;
      }
      // A word that is wider than the line on its own is broken up.
      line.clear();
      // A nine-character word on a three-character line becomes abc and def, then ghi is kept open
      // for the next word to join.
      for (const QChar ch : word) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + ch) > width) {
          result << line;
          line.clear();
        }
        line += ch;
      }
    }
    // The open line is always pushed, so an empty paragraph becomes an empty line and blank lines
    // survive.
    result << line;
  }
  return result;
}

int TNbCustomLabel::ScrollMax(int lineCount, int height, int lineHeight) {
  if (lineHeight <= 0) {
    return 0;
  }
  // With 10 lines, height 50 and line height 16: 50 / 16 = 3 lines fit, so 7 lie beyond.
  return std::max(0, lineCount - height / lineHeight);
}

void TNbCustomLabel::UpdateLines() {
  lines_ = WrapText(caption_, fontMetrics(), width(), WordWrap);
  // A rewrap that shortens the text pulls the scroll back to the last line.
  if (scrollPos_ > int(lines_.size()) - 1) {
    scrollPos_ = std::max(0, int(lines_.size()) - 1);
  }
  if (OnCaptionChange) {
    OnCaptionChange(this, ScrollMax(int(lines_.size()), height(), LineHeight()), 0);
  }
}

void TNbCustomLabel::Fit() {
  if (!autoSize_) {
    return;
  }
  const QFontMetrics metrics = fontMetrics();
  const QStringList lines = WrapText(caption_, metrics, width(), WordWrap);
  int widest = 0;
  for (const QString &line : lines) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  resize(WordWrap ? width() : widest, int(lines.size()) * metrics.height());
}

void TNbCustomLabel::paintEvent(QPaintEvent *) {
  UpdateLines();
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(textColor_);
  const int lineHeight = LineHeight();
  int y = -scrollPos_ * lineHeight;
  const int blockHeight = int(lines_.size()) * lineHeight;
  // Layout only places a block that fits. A taller one starts at the top, shifted up by the
  // scroll.
  if (blockHeight <= height()) {
    if (Layout == tlCenter) {
      y = (height() - blockHeight) / 2;
    } else if (Layout == tlBottom) {
      y = height() - blockHeight;
    }
  }
  // The lower bound is max(height, lineHeight), so a label shorter than one line still draws its
  // first line.
  const QFontMetrics metrics = fontMetrics();
  for (const QString &line : lines_) {
    // Only whole lines are drawn: the label scrolls by lines, so a cut-off
    // line would only show up again whole one step later.
    if (y >= 0 && y + lineHeight <= std::max(height(), lineHeight)) {
      const QString shown = EllipsisPosition == epEndEllipsis
                                ? metrics.elidedText(line, Qt::ElideRight, width())
                                : line;
      painter.drawText(QRect(0, y, width(), lineHeight), Alignment | Qt::AlignVCenter, shown);
    }
    y += lineHeight;
  }
}

void TNbCustomLabel::enterEvent(QEnterEvent *) {
  if (OnMouseEnter) {
    OnMouseEnter(this);
  }
}

void TNbCustomLabel::leaveEvent(QEvent *) {
  if (OnMouseLeave) {
    OnMouseLeave(this);
  }
}

void TNbCustomLabel::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && OnClick) {
    OnClick(this);
  }
}

} // namespace kindrel
