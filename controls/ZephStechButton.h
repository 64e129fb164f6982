#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kindrel {

// Which edge an auto-sized button keeps in place when its width changes:
// apLeft keeps the right edge (the button grows to the left), apCenter the
// centre, apRight the left edge.
enum TAlignPosition { apLeft, apCenter, apRight };

// A button drawn from three skin pieces (left, stretched centre, right) with
// a caption; a second set of pieces is shown under the mouse. Takes the
// centre piece's height and no keyboard focus.
class ZephStechButton : public QWidget {
public:
  explicit ZephStechButton(QWidget *parent = nullptr);

  QImage LeftPartButton;
  QImage CenterPartButton;
  QImage RightPartButton;
  QImage LeftPartButtonMouse;
  QImage CenterPartButtonMouse;
  QImage RightPartButtonMouse;
  QColor FontColorNormal = Qt::white;
  QColor FontColorMouse = Qt::white;
  QColor FontColorDisabled = QColor(130, 130, 130);
  int RightMargin = 8;
  int TopMarginText = 0;
  int TextMargin = 24;
  TAlignPosition AlignPosition = apRight;
  // The control moved next to the button: to its right (1) or left (0).
  QPointer<QWidget> NearControl;
  int NearMovedControl = 1;

  const QString &Caption() const { return caption_; }
  // Sets the text, re-sizes (with AutoSize) and repaints.
  void Caption(const QString &text);
  bool AutoSize() const { return autoSize_; }
  void AutoSize(bool value);
  // Takes the centre piece's height; call after the pieces are set.
  void ApplySkin();

  // Shows the button as if the mouse were over it (or not).
  void MouseInControl(bool value);
  bool MouseInControl() const { return mouseIn_; }

  std::function<void(ZephStechButton *Sender)> OnClick;

  // The geometry after a width change, keeping the edge AlignPosition names.
  static QRect Realign(const QRect &old, int newWidth, TAlignPosition align);
  // Where the caption is drawn.
  QRect CaptionRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void Fit();
  void PlaceNearControl();

  QString caption_;
  bool autoSize_ = false;
  bool mouseIn_ = false;
};

} // namespace kindrel
