#include "app/ScreenshotViewers.h"
#include "app/TfrmLanguage.h"
#include "app/TfrmScrinShot.h"
#include "app/TkoLang.h"
#include "app/TkoLangManager.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// Two viewers over a strip of three screenshots, with frame pieces of
// distinct sizes so a piece put in the wrong place shows.
class Viewers : public testing::Test {
protected:
  // Piece n is sized (10+n, 20+n), so Image8 is 18 wide, Image9 is 19 wide, Image3 is 23 high and
  // Image14 is 34 high. Index 0 is never set.
  void SetUp() override {
    for (int n = 1; n <= 16; ++n)
      viewers.FramePieces[n] = QSize(10 + n, 20 + n);
    // The fixture's selected field stands in for the strip's current item. Open and fPicture
    // update it, so a turn inside a viewer moves the strip the way a real click would.
    viewers.StripSelected = [this] { return selected; };
    viewers.StripCount = [] { return 3; };
    // A turn from a viewer records the new index and reopens through the same click handler as a
    // thumbnail. This makes turning go through the cross-fade path.
    viewers.fPicture = [this](int index) {
      selected = index;
      viewers.NbImageScrollImageClick(shots[index], index);
    };
    // The first viewer opens centred on this fixed point.
    viewers.MainWindowCentre = [] { return QPoint(500, 300); };
  }

  // Sets the selection first, then clicks, which is the same order fPicture uses.
  void Open(int index) {
    selected = index;
    viewers.NbImageScrollImageClick(shots[index], index);
  }
  // Runs a viewer's fade timer until it stops.
  static void Fade(ScreenshotViewer &viewer) {
    // The cap of 100 ticks stops a timer that never ends from hanging the test; the assertion
    // below then fails it.
    for (int tick = 0; viewer.TimerRunning && tick < 100; ++tick)
      viewer.Timer1Timer();
    ASSERT_FALSE(viewer.TimerRunning);
  }

  ScreenshotViewers viewers;
  // The three sizes differ, so each screenshot gives its own window geometry.
  QImage shots[3] = {QImage(400, 300, QImage::Format_RGB32), QImage(200, 100, QImage::Format_RGB32),
                     QImage(640, 480, QImage::Format_RGB32)};
  int selected = 0;
};

TEST_F(Viewers, TheFirstScreenshotOpensCentredOnTheMainWindowAndFadesIn) {
  Open(0);
  ScreenshotViewer &a = viewers.ViewerA;
  ASSERT_TRUE(a.Visible);
  EXPECT_EQ(a.Tag, 3);
  // 400 + Image8.w (18) + Image9.w (19); 300 + Image3.h (23) + Image14.h (34).
  EXPECT_EQ(a.Geometry, QRect(500 - 437 / 2, 300 - 357 / 2, 437, 357));
  // 11 is Image1's width (10+1) and 24 is Image4's height (20+4).
  EXPECT_EQ(a.Screen.topLeft(), QPoint(11, 24)) << "after Image1's width and Image4's height";
  // The first screenshot of the strip has no previous, but it has a next.
  EXPECT_FALSE(a.PrevVisible);
  EXPECT_TRUE(a.NextVisible);
  EXPECT_EQ(a.Alpha, 0);
  // One tick raises alpha from 0 to 15; Fade then runs it up to 255.
  a.Timer1Timer();
  EXPECT_EQ(a.Alpha, 15);
  Fade(a);
  EXPECT_EQ(a.Alpha, 255);
  EXPECT_TRUE(a.Visible);
  EXPECT_FALSE(viewers.ViewerB.Visible);
}

TEST_F(Viewers, TheSameThumbnailOpensOnceUntilTheViewerIsClosed) {
  Open(1);
  Fade(viewers.ViewerA);
  // Reopening the screenshot that A already shows is ignored.
  Open(1);
  EXPECT_FALSE(viewers.ViewerB.Visible) << "the same screenshot again is no new viewer";

  // Exit clears LastShotIndex to -1, so the same index can open again. The fade-out ends with A
  // hidden and its alpha back at 0.
  viewers.ViewerA.btnExitClick();
  EXPECT_EQ(viewers.LastShotIndex, -1);
  Fade(viewers.ViewerA);
  EXPECT_FALSE(viewers.ViewerA.Visible);
  EXPECT_EQ(viewers.ViewerA.Alpha, 0);
  Open(1);
  EXPECT_TRUE(viewers.ViewerA.Visible);
}

TEST_F(Viewers, AnotherThumbnailCrossFadesIntoTheOtherViewerAtTheSameCentre) {
  Open(0);
  Fade(viewers.ViewerA);
  // The centre is taken after the fade, once A has settled.
  const QPoint centre = viewers.ViewerA.Centre();
  Open(2);
  ScreenshotViewer &b = viewers.ViewerB;
  ASSERT_TRUE(b.Visible);
  EXPECT_EQ(b.Tag, 2);
  // B opens at A's centre, not at the main window's centre.
  EXPECT_EQ(b.Centre(), centre);
  EXPECT_TRUE(viewers.ViewerA.Visible) << "still there while the new one fades in";
  Fade(b);
  EXPECT_FALSE(viewers.ViewerA.Visible);

  // Back to A from B: A takes tag 1 and B goes once A is opaque.
  Open(1);
  EXPECT_EQ(viewers.ViewerA.Tag, 1);
  Fade(viewers.ViewerA);
  EXPECT_FALSE(b.Visible);
  EXPECT_TRUE(viewers.ViewerA.Visible);
}

TEST_F(Viewers, TurningFollowsTheStripAndWaitsForTheFade) {
  Open(1);
  ScreenshotViewer &a = viewers.ViewerA;
  EXPECT_TRUE(a.PrevVisible);
  EXPECT_TRUE(a.NextVisible);
  // Both the button and the Left key arrive while A is still fading in, so neither turns.
  a.nextClick();
  a.FormKeyDown(Qt::Key_Left);
  EXPECT_EQ(selected, 1) << "clicks during a fade are ignored";
  EXPECT_FALSE(viewers.ViewerB.Visible);

  Fade(a);
  a.FormKeyDown(Qt::Key_Right);
  EXPECT_EQ(selected, 2);
  ScreenshotViewer &b = viewers.ViewerB;
  ASSERT_TRUE(b.Visible);
  EXPECT_EQ(b.CurrentIndex, 2);
  EXPECT_FALSE(b.NextVisible) << "the last screenshot has no next";
  Fade(b);
  // Right on the last screenshot turns nothing: selected stays 2 and A stays hidden.
  b.FormKeyDown(Qt::Key_Right);
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(a.Visible);
  // Left from B goes back into A, now free, and selects index 1.
  b.FormKeyDown(Qt::Key_Left);
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(a.Visible);
}

TEST_F(Viewers, ADraggedViewerSetsWhereTheNextOneOpens) {
  Open(0);
  ScreenshotViewer &a = viewers.ViewerA;
  Fade(a);
  const QRect before = a.Geometry;
  // The press at (50,40) and the move to (80,10) with the button held give an offset of (30,-30).
  a.FormMouseDown(QPoint(50, 40), true);
  a.imgBackMouseMove(QPoint(80, 10), true);
  EXPECT_EQ(a.Geometry, before.translated(30, -30));
  // The drag also moves the shared centre that the next viewer opens at.
  EXPECT_EQ(viewers.ViewerCentre, a.Centre());
  Open(1);
  EXPECT_EQ(viewers.ViewerB.Centre(), a.Centre());
}

TEST_F(Viewers, TheHalfUnderTheMouseLightsItsTurnButton) {
  Open(1);
  ScreenshotViewer &a = viewers.ViewerA;
  const struct {
    int x;
    bool previous, next;
  } cases[] = {{a.Screen.x() + 10, true, false},
               {a.Screen.x() + a.Screen.width() / 2 - 1, true, false},
               {a.Screen.x() + a.Screen.width() / 2, false, true},
               {a.Screen.right(), false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    // With no button held, a move only lights a half; it does not drag.
    a.imgBackMouseMove(QPoint(c.x, a.Screen.y() + 5), false);
    EXPECT_EQ(a.PrevHighlighted, c.previous);
    EXPECT_EQ(a.NextHighlighted, c.next);
  }
  // Leaving the picture clears both highlights.
  a.imgScreenMouseLeave();
  EXPECT_FALSE(a.PrevHighlighted || a.NextHighlighted);
}

TEST_F(Viewers, AClickOnAHalfOfThePictureTurnsToThatSide) {
  // The window wraps ViewerA, so a real mouse click reaches imgScreenClick.
  TfrmScrinShot window(viewers.ViewerA, nullptr);
  Open(1);
  ScreenshotViewer &a = viewers.ViewerA;
  Fade(a);
  ASSERT_TRUE(window.isVisible());
  // One pixel left of the picture is outside both halves.
  a.imgScreenClick(QPoint(a.Screen.x() - 1, a.Screen.center().y()));
  EXPECT_EQ(selected, 1) << "outside the picture a click turns nothing";
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(a.Screen.x() + 10, a.Screen.center().y()));
  EXPECT_EQ(selected, 0) << "the left half turns back";
}

TEST(ViewerFrameLayout, PiecesCloseAroundThePictureWithoutGapsOrOverlaps) {
  // Index 0 stays empty; pieces 1 to 16 come from the window's own sizes.
  std::array<QSize, 17> pieces{};
  for (int n = 1; n <= 16; ++n)
    pieces[n] = TfrmScrinShot::FramePieceSizes()[n];
  const QSize screen(456, 342);
  const ViewerFrame f = ViewerFrame::Layout(pieces, screen, QSize(34, 32), QSize(100, 89));
  // The top row ends where the bottom row ends, and the sides meet them.
  EXPECT_EQ(f.Pieces[5].right(), f.Pieces[16].right());
  EXPECT_EQ(f.Pieces[5].right() + 1, f.Window.width());
  EXPECT_EQ(f.Pieces[12].bottom() + 1, f.Window.height());
  EXPECT_EQ(f.Pieces[8].right() + 1, f.Screen.x()) << "the left edge touches the picture";
  EXPECT_EQ(f.Pieces[9].x(), f.Pieces[7].x());
  EXPECT_EQ(f.Pieces[10].bottom() + 1, f.Pieces[12].y());
  EXPECT_EQ(f.Pieces[14].width(), f.Pieces[3].width());
  EXPECT_EQ(f.Pieces[9].height(), f.Pieces[8].height());
  // The exit button's x is the picture width 456, less the 34 of the third argument, plus 4. It
  // sits 4 below the picture's top.
  EXPECT_EQ(f.ExitButton, QPoint(456 - 34 + 4, f.Screen.y() + 4));
  EXPECT_EQ(f.Next.x() + 100, f.Screen.right() + 1);
  // The previous button is centred vertically: half of 342 is 171, and half of 89 in integer
  // division is 44.
  EXPECT_EQ(f.Previous.y(), f.Screen.y() + 171 - 44);
}

class LanguagePicker : public testing::Test {
protected:
  void SetUp() override {
    for (TkoLang &language : languages)
      language.LangManager(&manager);
    // RU is current before each test, so a change to DE is visible.
    manager.ChangeLanguage("RU");
  }
  TkoLangManager manager;
  TkoLang languages[3] = {{"RU", "Русский", {}}, {"EN", "English", {}}, {"DE", "Deutsch", {}}};
};

TEST_F(LanguagePicker, HasARowPerLanguageAndAClickSelectsItsLanguage) {
  TfrmLanguage picker(manager);
  // Three rows in 72 pixels give 24 pixels per row. So y 30 falls in row 1, y 71 in row 2, and y
  // 72 lies past the last row, which gives -1.
  EXPECT_EQ(picker.height(), 72);
  EXPECT_EQ(picker.RowAt(QPoint(5, 30)), 1);
  EXPECT_EQ(picker.RowAt(QPoint(5, 71)), 2);
  EXPECT_EQ(picker.RowAt(QPoint(5, 72)), -1);
  picker.show();
  EXPECT_EQ(picker.windowTitle(), "Kindrel 3.0");
  // y 60 is in row 2, DE. The click both selects it and accepts the dialog.
  QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(manager.rDefaultLanguage(), "DE");
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_FALSE(picker.isVisible());
}

TEST_F(LanguagePicker, ClosedWithoutAClickTheLanguageStays) {
  TfrmLanguage picker(manager);
  picker.show();
  // Rejecting leaves the manager's language as it was.
  picker.reject();
  EXPECT_EQ(manager.rDefaultLanguage(), "RU");
}

} // namespace
} // namespace kindrel
