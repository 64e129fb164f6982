#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

namespace kindrel {

// A button drawn from a strip of four equal frames side by side: normal,
// mouse over, pressed, disabled. Takes one frame's size and no keyboard
// focus.
class ZephImageButton : public QWidget {
public:
  enum State { Normal = 0, Mouse = 1, Down = 2, Disabled = 3 };

  explicit ZephImageButton(QWidget *parent = nullptr);

  // With SkinEnable the strip gives the four states; without it the four
  // separate pictures do.
  bool SkinEnable = true;
  QImage PictureNormal;
  QImage PictureMouse;
  QImage PictureDown;
  QImage PictureDisabled;
  QColor FontColor = Qt::white;
  // Off for buttons whose owner switches the highlight itself.
  bool HoverByMouse = true;

  const QImage &SkinImage() const { return skin_; }
  // Sets the strip and takes one frame's size.
  void SkinImage(const QImage &strip);

  const QString &Caption() const { return caption_; }
  void Caption(const QString &text);

  // Shows the mouse-over frame (or not) regardless of the mouse.
  void Highlighted(bool value);
  bool Highlighted() const { return hover_; }
  void Pressed(bool value);
  State CurrentState() const;

  std::function<void(ZephImageButton *Sender)> OnClick;

  // The frame of a state, cut from the strip or taken from the picture.
  QImage Frame(State state) const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  QImage skin_;
  QString caption_;
  bool hover_ = false;
  bool down_ = false;
};

} // namespace kindrel
