#pragma once

#include "LazyPicture.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <future>
#include <vector>

namespace kindrel {

// A vertical strip of thumbnails in square cells that scrolls one cell at a
// time with a short animation. Takes no keyboard focus.
class TNbImageScroll : public QWidget {
public:
  // Edges as the layout code keeps them: Right and Bottom lie one past the
  // last pixel.
  struct PictureRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const PictureRect &) const = default;
  };

  explicit TNbImageScroll(QWidget *parent = nullptr);

  int SpaceImages = 2;
  int Margin = 3;
  bool DrawShadow = true;

  int MaxImageHeight() const { return maxImageHeight_; }
  // The cell size; also sets the width (2 * grid line width + cell, at
  // least 32).
  void MaxImageHeight(int value);
  int GridLineWidth() const { return gridLineWidth_; }
  // 1..4; 0 or less switches the grid off.
  void GridLineWidth(int value);
  bool ShowGrid() const { return showGrid_; }
  void ShowGrid(bool value);
  int ScrollSpeed() const { return timer_.interval(); }
  // The animation's tick in milliseconds, 1..1000.
  void ScrollSpeed(int value);

  // Fits the picture into the next cell, which shows it at the cell's size.
  // One still in its file is decoded at that size on another thread while
  // the window goes on starting, and whole only when first asked for (a
  // click). One that cannot be decoded takes no cell.
  void AddPicture(const LazyPicture &picture);
  void Clear();
  int Count() const;
  // The whole picture.
  const QImage &Picture(int index) const;
  const PictureRect &Rect(int index) const;
  // First cell shown at the top.
  int Position() const { return position_; }
  // The picture clicked or selected last; -1 none.
  int Selected() const { return selected_; }

  // While locked, adding pictures does not repaint and nothing is drawn.
  void LockUpdate();
  void UnlockUpdate();

  // Moves one cell: step > 0 down the list (pictures move up), step < 0 up.
  // Each animation tick moves the pictures by |step| pixels. Ignored while
  // an animation runs or when there is nothing more in that direction.
  void Scroll(int step);
  bool Animating() const { return timer_.isActive(); }
  // One animation step; the timer calls it every ScrollSpeed milliseconds.
  void ScrollTimerTimer();

  // A picture lies above the view.
  bool FindNext() const;
  // A picture lies below the view.
  bool FindFirst() const;

  // Selects the picture, fires OnImageClick as a click would and returns it.
  QImage fPicture(int index);

  std::function<void(const QImage &Image, int Index)> OnImageClick;

  // The rectangle of a picture of the given size in cell k.
  static PictureRect FitPicture(int k, int width, int height, int cell, int margin, int space);
  // The picture index under a point, or -1.
  int PictureAt(const QPoint &point) const;

  // The sixteen shadow pieces drawn around a picture, in the order of their
  // resource names (PngImage_1..16).
  static const std::array<QImage, 16> &ShadowPieces();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  struct Item {
    LazyPicture picture;
    QImage thumbnail; // what the cell draws
    PictureRect rect;
  };

  // A picture added whose cell's picture may still be being decoded.
  struct Added {
    LazyPicture picture;
    QSize size;
    std::future<QImage> thumbnail;
  };

  // Gives the pictures added their cells, in order, once their decodes are
  // done: whatever looks at the cells settles them first.
  void Settle() const;
  int VisibleCells() const;
  void DrawShadowAround(class QPainter &painter, const QRect &r) const;
  void UpdateWidth();

  // Settled on demand: the cells are the same whenever that happens.
  mutable std::vector<Item> pictures_;
  mutable std::vector<Added> added_;
  int maxImageHeight_ = 135;
  int gridLineWidth_ = 1;
  bool showGrid_ = false;
  int position_ = 0;
  int selected_ = -1;
  int pressed_ = -1;
  int lockCount_ = 0;
  QTimer timer_;
  int stepPixels_ = 0; // signed move per tick
  int remaining_ = 0;  // pixels still to move
};

} // namespace kindrel
