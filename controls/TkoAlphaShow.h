#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kindrel {

// Fades its window in when it is shown and out when it is closed. The
// window is the one passed in; the component is its child and lives as long
// as it.
class TkoAlphaShow : public QObject {
public:
  static constexpr int TickMilliseconds = 25;

  explicit TkoAlphaShow(QWidget *window);

  bool Active = true;
  // Alpha change per tick, 1..20; any other value means 5.
  int AlphaSpeed = 0;

  // Fired when the fade-in reaches full opacity.
  std::function<void(TkoAlphaShow *Sender)> OnShow;
  // Fired when the window really closes after its fade-out.
  std::function<void(TkoAlphaShow *Sender)> BeforeClose;
  // When assigned, decides a close instead of the fade: 1 hides the window,
  // 3 minimises it (both cancel the close), anything else closes at once.
  std::function<void(TkoAlphaShow *Sender, int &CloseAction)> AfterClose;

  int Alpha() const { return alpha_; }
  bool FadingIn() const { return timer_.isActive() && fadingIn_; }
  bool FadingOut() const { return timer_.isActive() && !fadingIn_; }

  static int EffectiveSpeed(int alphaSpeed);
  // Alpha after one fade-in tick: + speed, at most 255.
  static int NextShowAlpha(int alpha, int speed);
  // Alpha after one fade-out tick: - speed, or - 1 once alpha <= speed;
  // never below 0.
  static int NextHideAlpha(int alpha, int speed);

  // One fade step; the timer calls it every TickMilliseconds.
  void FadeTick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void SetAlpha(int alpha);

  QPointer<QWidget> window_;
  QTimer timer_;
  int alpha_ = 255;
  bool fadingIn_ = false;
  bool closing_ = false; // the close that ends a fade-out is let through
};

} // namespace kindrel
