/*
 * Fades a window's opacity with a timer, driven by an event filter on that window. A Show event
 * starts a fade-in from zero. A Close event is cancelled and becomes a fade-out, and FadeTick
 * closes the window again at zero alpha. The closing_ flag lets that second close pass the filter.
 * When AfterClose is set, it decides the close instead of the fade.
 */
#include "TkoAlphaShow.h"

#include <QCloseEvent>

#include <algorithm>

namespace kindrel {

TkoAlphaShow::TkoAlphaShow(QWidget *window) : QObject(window), window_(window) {
  timer_.setInterval(TickMilliseconds);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { FadeTick(); });
  if (window) {
    window->installEventFilter(this);
  }
}

int TkoAlphaShow::EffectiveSpeed(int alphaSpeed) {
  return alphaSpeed >= 1 && alphaSpeed <= 20 ? alphaSpeed : 5;
}

int TkoAlphaShow::NextShowAlpha(int alpha, int speed) {
  return std::min(255, alpha + speed);
}

int TkoAlphaShow::NextHideAlpha(int alpha, int speed) {
  // For example, speed 5 starting at 12 gives 7, 2, 1 and then 0, so the last steps are single
  // units.
  return std::max(0, alpha <= speed ? alpha - 1 : alpha - speed);
}

void TkoAlphaShow::SetAlpha(int alpha) {
  alpha_ = alpha;
  if (window_) {
    // Alpha 0..255 maps to opacity 0.0..1.0.
    window_->setWindowOpacity(alpha / 255.0);
  }
}

void TkoAlphaShow::FadeTick() {
  const int speed = EffectiveSpeed(AlphaSpeed);
  if (fadingIn_) {
    SetAlpha(NextShowAlpha(alpha_, speed));
    if (alpha_ >= 255) {
      timer_.stop();
      if (OnShow) {
        OnShow(this);
      }
    }
    return;
  }
  SetAlpha(NextHideAlpha(alpha_, speed));
  if (alpha_ <= 0) {
    timer_.stop();
    // Closed while still shown (at zero opacity): Qt ends the program on
    // the close of its last visible window, never of a hidden one.
    if (window_) {
      // The flag is raised only around this close, so the filter lets the resulting Close event
      // through.
      closing_ = true;
      window_->close();
      closing_ = false;
    }
  }
}

bool TkoAlphaShow::eventFilter(QObject *watched, QEvent *event) {
  if (watched != window_) {
    return false;
  }
  // Show events that come from the window system do not restart the fade.
  if (event->type() == QEvent::Show && Active && !event->spontaneous()) {
    fadingIn_ = true;
    SetAlpha(0);
    timer_.start();
    return false;
  }
  if (event->type() != QEvent::Close) {
    return false;
  }
  auto *close = static_cast<QCloseEvent *>(event);
  if (AfterClose) {
    int action = 0;
    AfterClose(this, action);
    if (action == 1 || action == 3) {
      close->ignore();
      action == 1 ? window_->hide() : window_->showMinimized();
      return true;
    }
    return false;
  }
  if (!Active) {
    return false;
  }
  // The first close with some opacity left becomes a fade-out; a close at zero alpha goes through.
  if (!closing_ && alpha_ > 0) {
    close->ignore();
    fadingIn_ = false;
    timer_.start();
    return true;
  }
  if (BeforeClose) {
    BeforeClose(this);
  }
  return false;
}

} // namespace kindrel
