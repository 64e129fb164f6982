/*
 * Checks the fade steps of TkoAlphaShow, then a window that fades in when shown and fades out
 * before closing. FadeTick is called by hand so the number of steps can be counted.
 */
#include "controls/TkoAlphaShow.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace kindrel {
namespace {

TEST(TkoAlphaShow, StepsOfTheFades) {
  // A step of 20 is kept, while 0 and 21 fall back to 5.
  EXPECT_EQ(TkoAlphaShow::EffectiveSpeed(20), 20);
  EXPECT_EQ(TkoAlphaShow::EffectiveSpeed(0), 5);
  EXPECT_EQ(TkoAlphaShow::EffectiveSpeed(21), 5);
  EXPECT_EQ(TkoAlphaShow::NextShowAlpha(0, 20), 20);
  // 240 + 20 is capped at 255.
  EXPECT_EQ(TkoAlphaShow::NextShowAlpha(240, 20), 255);
  EXPECT_EQ(TkoAlphaShow::NextHideAlpha(255, 20), 235);
  EXPECT_EQ(TkoAlphaShow::NextHideAlpha(21, 20), 1);
  // Once alpha is down to the step, it goes on by one.
  EXPECT_EQ(TkoAlphaShow::NextHideAlpha(20, 20), 19);
  EXPECT_EQ(TkoAlphaShow::NextHideAlpha(1, 20), 0);
  EXPECT_EQ(TkoAlphaShow::NextHideAlpha(0, 20), 0);
}

// The fade is parented to the window, which deletes it; the fixture counts OnShow and BeforeClose
// calls.
class Fade : public testing::Test {
protected:
  void SetUp() override {
    fade = new TkoAlphaShow(&window);
    fade->AlphaSpeed = 20;
    fade->OnShow = [this](TkoAlphaShow *) { ++shown; };
    fade->BeforeClose = [this](TkoAlphaShow *) { ++closed; };
  }
  // Ticks until no fade runs; the limit of 1000 turns a fade that never ends into a failure
  // instead of a hang.
  int Run() {
    int ticks = 0;
    while ((fade->FadingIn() || fade->FadingOut()) && ticks < 1000) {
      fade->FadeTick();
      ++ticks;
    }
    return ticks;
  }

  QWidget window;
  TkoAlphaShow *fade = nullptr; // owned by the window
  int shown = 0;
  int closed = 0;
};

TEST_F(Fade, ShowingFadesInToFullOpacity) {
  window.show();
  EXPECT_EQ(fade->Alpha(), 0);
  EXPECT_TRUE(fade->FadingIn());
  // 13 steps of 20 reach 255.
  EXPECT_EQ(Run(), 13);
  EXPECT_EQ(fade->Alpha(), 255);
  EXPECT_EQ(shown, 1);
}

TEST_F(Fade, ClosingFadesOutFirstThenCloses) {
  window.show();
  Run();
  // The first close is refused and starts the fade-out; the window closes itself when alpha
  // reaches 0.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(fade->FadingOut());
  EXPECT_EQ(closed, 0);
  // 255 -> 15 in 12 steps of 20, then 15 steps of 1.
  EXPECT_EQ(Run(), 27);
  EXPECT_EQ(fade->Alpha(), 0);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(closed, 1);
}

TEST_F(Fade, ClosingTheLastWindowEndsTheEventLoop) {
  // The program's loop ends only when its last visible window closes: the
  // fade must close the window while it is still shown.
  bool lastClosed = false;
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &window,
                   [&lastClosed] { lastClosed = true; });
  window.show();
  Run();
  // The close is posted so it runs inside exec(). giveUp exits with 1 after 5 seconds, so a loop
  // that never ends fails instead of hanging.
  QTimer::singleShot(0, &window, [this] { window.close(); });
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(5000);
  EXPECT_EQ(QApplication::exec(), 0) << "the loop went on after the window closed";
  EXPECT_TRUE(lastClosed);
  EXPECT_EQ(closed, 1);
}

TEST_F(Fade, AfterCloseDecidesInstead) {
  window.show();
  Run();
  // Action 1 hides the window without a fade-out and close() still returns false. Action 0 lets
  // close() succeed, and neither path calls BeforeClose.
  fade->AfterClose = [](TkoAlphaShow *, int &action) { action = 1; };
  EXPECT_FALSE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(fade->FadingOut());
  window.show();
  Run();
  fade->AfterClose = [](TkoAlphaShow *, int &action) { action = 0; };
  EXPECT_TRUE(window.close());
  EXPECT_EQ(closed, 0);
}

TEST_F(Fade, AnInactiveFadeLetsTheWindowAlone) {
  // With Active off there is no fade-in, and close() succeeds at once.
  fade->Active = false;
  window.show();
  EXPECT_FALSE(fade->FadingIn());
  EXPECT_TRUE(window.close());
}

} // namespace
} // namespace kindrel
