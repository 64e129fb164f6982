#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kindrel {

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEllipsisPosition { epNone, epEndEllipsis };

// A word-wrapping label that scrolls by whole lines. Every paint wraps the
// caption to the label's width and reports through OnCaptionChange how many
// lines lie beyond the label's height, so a slider can be kept in step with
// it. Takes no keyboard focus.
class TNbCustomLabel : public QWidget {
public:
  explicit TNbCustomLabel(QWidget *parent = nullptr);

  Qt::Alignment Alignment = Qt::AlignLeft;
  TTextLayout Layout = tlTop;
  bool WordWrap = true;
  TEllipsisPosition EllipsisPosition = epNone;

  const QString &Caption() const { return caption_; }
  void Caption(const QString &text);
  bool AutoSize() const { return autoSize_; }
  void AutoSize(bool value);
  int ScrollPos() const { return scrollPos_; }
  // Shifts the text up by that many lines. A value past the last line keeps
  // the shift shown now; a negative one is 0.
  void ScrollPos(int value);

  // Fired on every paint: Max = lines that do not fit (0 when all do),
  // Min = 0.
  std::function<void(TNbCustomLabel *Sender, int Max, int Min)> OnCaptionChange;
  std::function<void(TNbCustomLabel *Sender)> OnMouseEnter;
  std::function<void(TNbCustomLabel *Sender)> OnMouseLeave;
  std::function<void(TNbCustomLabel *Sender)> OnClick;

  // The caption broken into lines no wider than width: at line feeds, and
  // with wordWrap also between words (a word wider than the line is broken
  // between characters).
  static QStringList WrapText(const QString &text, const QFontMetrics &metrics, int width,
                              bool wordWrap);
  // Lines beyond the height: lineCount - height / lineHeight, at least 0.
  static int ScrollMax(int lineCount, int height, int lineHeight);

  // Wraps the caption for the current width and font and fires
  // OnCaptionChange; painting does the same.
  void UpdateLines();
  const QStringList &Lines() const { return lines_; }
  int LineHeight() const { return fontMetrics().height(); }

protected:
  QColor TextColor() const { return textColor_; }
  void TextColor(const QColor &color);

  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void Fit();

  QString caption_;
  QStringList lines_;
  bool autoSize_ = false;
  int scrollPos_ = 0;
  QColor textColor_ = Qt::white;
};

} // namespace kindrel
