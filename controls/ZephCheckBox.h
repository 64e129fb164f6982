#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kindrel {

// A check box drawn from a strip of four frames stacked vertically:
// unchecked, checked, unchecked under the mouse, checked under the mouse.
// One frame high; takes no keyboard focus. A click toggles Checked.
class ZephCheckBox : public QWidget {
public:
  explicit ZephCheckBox(QWidget *parent = nullptr);

  const QImage &Skin() const { return skin_; }
  // Sets the strip and takes one frame's size.
  void Skin(const QImage &strip);

  bool Checked() const { return checked_; }
  void Checked(bool value);
  void MouseInControl(bool value);

  // Row of the strip shown now: 0..3 as listed above.
  int FrameIndex() const { return (checked_ ? 1 : 0) + (mouseIn_ ? 2 : 0); }

  std::function<void(ZephCheckBox *Sender)> OnClick;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  QImage skin_;
  bool checked_ = false;
  bool mouseIn_ = false;
};

} // namespace kindrel
