#pragma once

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kindrel {

// A button that steps through a list of captions. A click moves to the next
// caption and "types" it: the shown text loses one character per tick from
// its end, turns into blanks of the new caption's length and then gets the
// new caption one character per tick. Takes no keyboard focus.
class ZephLabelButton : public QWidget {
public:
  static constexpr int TickMilliseconds = 10;

  explicit ZephLabelButton(QWidget *parent = nullptr);

  QImage LeftSkin;
  QImage CenterSkin;
  QImage RightSkin;
  QImage LeftSkinMouse;
  QImage CenterSkinMouse;
  QImage RightSkinMouse;
  QColor FontColorNormal = Qt::white;
  QColor FontColorMouse = Qt::white;

  int TextMargin() const { return textMargin_; }
  void TextMargin(int value);
  const QStringList &CaptionList() const { return captions_; }
  // Sets the captions, shows the current one without animation and sizes
  // the button to the widest.
  void CaptionList(const QStringList &captions);
  int ItemIndex() const { return itemIndex_; }
  // Wraps past either end; shows the caption without animation.
  void ItemIndex(int value);
  // Takes the centre skin's height and the width below; call after the
  // skins are set.
  void ApplySkin();

  // The text drawn now (part of a caption while animating).
  const QString &ShownText() const { return shown_; }
  bool Animating() const { return timer_.isActive(); }
  // Moves to the next caption and starts the animation, as a click does.
  void Advance();
  // One animation step; the timer calls it every TickMilliseconds.
  void AnimationTick();
  void MouseInControl(bool value);

  // Left and right skins + the widest caption + 2 * TextMargin.
  int PreferredWidth() const;

  std::function<void(ZephLabelButton *Sender)> OnClick;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  int WrapIndex(int value) const;

  QStringList captions_;
  int itemIndex_ = 0;
  int textMargin_ = 8;
  QString shown_;
  QString target_;
  QString from_;
  int typed_ = -1; // -1 while erasing
  bool mouseIn_ = false;
  QTimer timer_;
};

} // namespace kindrel
