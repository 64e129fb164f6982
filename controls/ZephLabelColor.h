#pragma once

#include <QColor>
#include <QLabel>

#include <functional>

namespace kindrel {

// A plain label whose text colour changes while the mouse is over it.
class ZephLabelColor : public QLabel {
public:
  explicit ZephLabelColor(QWidget *parent = nullptr);

  QColor FontColor() const { return fontColor_; }
  void FontColor(const QColor &color);
  QColor FontColorMouse() const { return fontColorMouse_; }
  void FontColorMouse(const QColor &color);
  // The colour the text has now.
  QColor ShownColor() const;

  std::function<void(ZephLabelColor *Sender)> OnClick;
  std::function<void(ZephLabelColor *Sender)> OnMouseEnter;
  std::function<void(ZephLabelColor *Sender)> OnMouseLeave;

protected:
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void ApplyColor(const QColor &color);

  QColor fontColor_ = Qt::white;
  QColor fontColorMouse_ = Qt::white;
};

} // namespace kindrel
