/*
 * Alternates two viewers so that a new screenshot cross-fades. A strip click loads the picture
 * into whichever viewer is free, centres it on ViewerCentre and fades it in. Once it has faded in,
 * FadedIn hides the other viewer, telling the two apart by Tag.
 */
#include "ScreenshotViewers.h"

namespace kindrel {

ScreenshotViewers::ScreenshotViewers() {
  ViewerA.Tag = 1;
  ViewerB.Tag = 2;
}

ViewerFrame ScreenshotViewers::Frame(QSize picture) const {
  return ViewerFrame::Layout(FramePieces, picture, ExitButtonSize, TurnButtonSize);
}

void ScreenshotViewers::NbImageScrollImageClick(const QImage &picture, int index) {
  // A repeat click on the screenshot already open does nothing.
  if (index == LastShotIndex)
    return;
  LastShotIndex = index;
  if (BringStripToFront)
    BringStripToFront();
  if (ViewerA.Visible) {
    ViewerB.Load(picture);
    ViewerB.Tag = 2;
    ViewerB.CentreOn(ViewerCentre);
    ViewerB.Show();
    return;
  }
  ViewerA.Load(picture);
  if (ViewerB.Visible) {
    ViewerA.Tag = 1;
  } else {
    // With no viewer open, the new one is centred on the main window, not where a viewer was last
    // dragged.
    ViewerA.Tag = 3;
    if (MainWindowCentre)
      ViewerCentre = MainWindowCentre();
  }
  ViewerA.CentreOn(ViewerCentre);
  ViewerA.Show();
}

void ScreenshotViewers::HideAll() {
  ViewerA.Hide();
  ViewerB.Hide();
}

void ScreenshotViewers::FadedIn(const ScreenshotViewer &viewer) {
  for (ScreenshotViewer *other : {&ViewerA, &ViewerB}) {
    if (other->Tag != viewer.Tag && other->Visible)
      other->Hide();
  }
}

} // namespace kindrel
