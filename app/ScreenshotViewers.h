#pragma once

#include "ScreenshotViewer.h"
#include "ViewerFrame.h"

#include <array>
#include <functional>

namespace kindrel {

// The main window's two screenshot viewers, used in turn so that moving to
// another screenshot cross-fades, and the strip they follow.
class ScreenshotViewers {
public:
  ScreenshotViewers();

  ScreenshotViewer ViewerA{*this};
  ScreenshotViewer ViewerB{*this};
  // The strip's screenshot last opened; -1: none, the next click opens.
  int LastShotIndex = -1;
  // Where the next viewer is centred: the main window's centre at first,
  // then wherever the user dragged a viewer.
  QPoint ViewerCentre;

  // The frame's piece sizes and buttons, from the viewer's art.
  std::array<QSize, 17> FramePieces{};
  QSize ExitButtonSize{34, 32};
  QSize TurnButtonSize{100, 89};

  // The strip: its selected position, its picture count, and fPicture,
  // which selects a picture and fires the strip's click as a click would.
  std::function<int()> StripSelected;
  std::function<int()> StripCount;
  std::function<void(int index)> fPicture;
  std::function<QPoint()> MainWindowCentre;
  // The strip and its buttons come to the front when a screenshot opens.
  std::function<void()> BringStripToFront;

  // The strip's OnImageClick.
  void NbImageScrollImageClick(const QImage &picture, int index);
  // The main window's exit hides both.
  void HideAll();

  ViewerFrame Frame(QSize picture) const;

private:
  friend class ScreenshotViewer;
  // A viewer that has faded in leaves only itself showing.
  void FadedIn(const ScreenshotViewer &viewer);
};

} // namespace kindrel
