/*
 * Lays out the sixteen frame pieces in rows: 1 to 5 across the top with 3 stretched, 6 and 7 under
 * its ends, 8 and 9 stretched down the sides, 10 and 11 below them, and 12 to 16 across the bottom
 * with 14 as wide as 3. Each piece is placed from rectangles already set, so the order of the put
 * calls matters. The window size, the picture's place and the button positions all follow from the
 * finished pieces.
 */
#include "ViewerFrame.h"

namespace kindrel {

ViewerFrame ViewerFrame::Layout(const std::array<QSize, 17> &size, QSize screen, QSize exitButton,
                                QSize turnButton) {
  ViewerFrame f;
  auto &p = f.Pieces;
  const int sw = screen.width();
  const int sh = screen.height();
  // Each piece keeps its own size unless it is stretched along an edge.
  const auto put = [&](int n, int left, int top, int width = -1, int height = -1) {
    p[n] = QRect(left, top, width < 0 ? size[n].width() : width,
                 height < 0 ? size[n].height() : height);
  };
  put(1, 0, 0);
  put(2, p[1].width(), 0);
  // With a 640-wide picture, a 20-wide piece 2 and a 30-wide piece 4, piece 3 is 640 - 20 - 30 =
  // 590 wide.
  put(3, p[1].width() + p[2].width(), 0, sw - p[2].width() - size[4].width());
  put(4, p[3].x() + p[3].width(), 0);
  put(5, p[4].x() + p[4].width(), 0);
  put(6, 0, p[1].height());
  put(7, p[5].x(), p[5].height());
  // Piece 8 is right-aligned under piece 1 and stretched so the side column spans the picture's
  // height less pieces 6 and 10.
  put(8, p[1].width() - size[8].width(), p[6].y() + p[6].height(), -1,
      sh - p[6].height() - size[10].height());
  put(9, p[7].x(), p[7].y() + p[7].height(), -1, p[8].height());
  put(10, 0, p[8].y() + p[8].height());
  put(11, p[9].x(), p[9].y() + p[9].height());
  put(12, 0, p[10].y() + p[10].height());
  put(13, p[12].width(), p[12].y());
  put(14, p[13].x() + p[13].width(), p[13].y(), p[3].width());
  put(15, p[14].x() + p[14].width(), p[14].y());
  put(16, p[15].x() + p[15].width(), p[15].y());

  f.Window = QSize(sw + p[8].width() + p[9].width(), sh + p[3].height() + p[14].height());
  f.Screen = QRect(QPoint(p[1].width(), p[4].height()), screen);
  f.ExitButton = QPoint(sw - exitButton.width() + 4, f.Screen.y() + 4);
  // The turn buttons sit on the picture's edges, halfway down it.
  const int turnTop = f.Screen.y() + sh / 2 - turnButton.height() / 2;
  f.Previous = QPoint(f.Screen.x(), turnTop);
  f.Next = QPoint(f.Screen.x() + sw - turnButton.width(), turnTop);
  return f;
}

} // namespace kindrel
