#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

namespace kindrel {

// Where the sixteen frame pieces of a screenshot viewer go around a picture
// of a given size, and what follows from that: the viewer's size, the
// picture's place, the close and previous/next buttons.
struct ViewerFrame {
  // pieces[n] is the size of Image<n>'s own picture; 0 is unused.
  static ViewerFrame Layout(const std::array<QSize, 17> &pieces, QSize screen, QSize exitButton,
                            QSize turnButton);

  std::array<QRect, 17> Pieces{};
  QSize Window;
  QRect Screen;
  QPoint ExitButton;
  QPoint Previous;
  QPoint Next;
};

} // namespace kindrel
