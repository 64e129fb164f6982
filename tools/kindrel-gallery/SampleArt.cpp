/*
 * Paints the gallery's sample art with QPainter instead of loading files: side views of five body
 * shapes and five made-up game screenshots. Body and Glass give the outline and windows of each
 * shape in a 190 x 120 frame, and Wheel draws one wheel. VehiclePicture combines these into a
 * vehicle. Screenshot draws a scene and places a vehicle from VehiclePicture on its road.
 * WriteSampleArt saves several vehicles and two scenes under one folder.
 */
#include "SampleArt.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kindrel::gallery {

namespace {

// Outline of each body with its front on the right. The bottoms lie between y 84 and 88, where the
// wheels centred at y 88 overlap them, and closeSubpath joins the last point back to the start.
QPainterPath Body(BodyKind kind) {
  QPainterPath p;
  switch (kind) {
  case BodyKind::Sedan:
    p.moveTo(18, 84);
    p.cubicTo(18, 70, 26, 66, 44, 64);
    p.lineTo(62, 46);
    p.cubicTo(70, 40, 80, 39, 100, 39);
    p.cubicTo(118, 39, 126, 42, 136, 52);
    p.lineTo(146, 62);
    p.cubicTo(166, 64, 174, 70, 174, 84);
    break;
  case BodyKind::Sports:
    p.moveTo(14, 86);
    p.cubicTo(14, 76, 22, 70, 44, 67);
    p.cubicTo(64, 52, 80, 48, 102, 48);
    p.cubicTo(122, 48, 134, 54, 146, 63);
    p.cubicTo(166, 66, 178, 72, 178, 86);
    break;
  case BodyKind::Truck:
    p.moveTo(14, 88);
    p.lineTo(14, 50);
    p.lineTo(108, 50);
    p.lineTo(108, 36);
    p.lineTo(140, 36);
    p.lineTo(160, 58);
    p.cubicTo(172, 60, 176, 66, 176, 74);
    p.lineTo(176, 88);
    break;
  case BodyKind::Van:
    p.moveTo(16, 88);
    p.lineTo(16, 40);
    p.cubicTo(16, 34, 20, 32, 28, 32);
    p.lineTo(132, 32);
    p.cubicTo(142, 32, 146, 36, 152, 46);
    p.lineTo(162, 60);
    p.cubicTo(172, 62, 176, 68, 176, 76);
    p.lineTo(176, 88);
    break;
  case BodyKind::Jeep:
    p.moveTo(16, 86);
    p.lineTo(16, 58);
    p.lineTo(40, 56);
    p.lineTo(56, 36);
    p.lineTo(134, 36);
    p.lineTo(146, 56);
    p.lineTo(172, 60);
    p.lineTo(174, 86);
    break;
  }
  p.closeSubpath();
  return p;
}

// Window shapes inside the body outline; Sedan, Van and Jeep have two panes as separate subpaths
// started by moveTo. closeSubpath closes only the last one, but filling treats every subpath as
// closed, so all panes fill.
QPainterPath Glass(BodyKind kind) {
  QPainterPath p;
  switch (kind) {
  case BodyKind::Sedan:
    p.moveTo(56, 62);
    p.lineTo(68, 49);
    p.cubicTo(74, 44, 82, 43, 98, 43);
    p.lineTo(98, 62);
    p.moveTo(104, 62);
    p.lineTo(104, 43);
    p.cubicTo(118, 43, 124, 46, 130, 53);
    p.lineTo(138, 62);
    break;
  case BodyKind::Sports:
    p.moveTo(58, 65);
    p.cubicTo(70, 56, 84, 52, 104, 52);
    p.cubicTo(120, 52, 128, 56, 136, 64);
    break;
  case BodyKind::Truck:
    p.moveTo(114, 56);
    p.lineTo(114, 41);
    p.lineTo(136, 41);
    p.lineTo(150, 56);
    break;
  case BodyKind::Van:
    p.moveTo(106, 54);
    p.lineTo(106, 37);
    p.lineTo(132, 37);
    p.cubicTo(138, 37, 142, 42, 146, 48);
    p.lineTo(150, 54);
    p.moveTo(26, 54);
    p.lineTo(26, 38);
    p.lineTo(98, 38);
    p.lineTo(98, 54);
    break;
  case BodyKind::Jeep:
    p.moveTo(62, 56);
    p.lineTo(72, 41);
    p.lineTo(96, 41);
    p.lineTo(96, 56);
    p.moveTo(102, 56);
    p.lineTo(102, 41);
    p.lineTo(130, 41);
    p.lineTo(138, 56);
    break;
  }
  p.closeSubpath();
  return p;
}

// Three discs share one centre: a dark tyre of radius r, a rim with a radial gradient at 0.58 r
// and a hub at 0.18 r. With r 12 these are 12, about 7 and about 2 px.
void Wheel(QPainter &painter, QPointF centre, qreal r) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(18, 18, 20));
  painter.drawEllipse(centre, r, r);
  QRadialGradient rim(centre, r * 0.62);
  rim.setColorAt(0, QColor(220, 224, 230));
  rim.setColorAt(1, QColor(110, 116, 126));
  painter.setBrush(rim);
  painter.drawEllipse(centre, r * 0.58, r * 0.58);
  painter.setBrush(QColor(40, 42, 46));
  painter.drawEllipse(centre, r * 0.18, r * 0.18);
}

} // namespace

QImage VehiclePicture(BodyKind kind, const QColor &paint) {
  // Premultiplied ARGB cleared to transparent, so only the drawn vehicle is opaque when the
  // picture is composed elsewhere.
  QImage image(190, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath body = Body(kind);
  // The vertical shade runs from lighter paint at y 30, through the paint itself at 55 %, to
  // darker paint at y 90, which is roughly the body's height.
  QLinearGradient shade(0, 30, 0, 90);
  shade.setColorAt(0, paint.lighter(135));
  shade.setColorAt(0.55, paint);
  shade.setColorAt(1, paint.darker(170));
  painter.setPen(QPen(paint.darker(220), 1.2));
  painter.setBrush(shade);
  painter.drawPath(body);
  painter.setPen(Qt::NoPen);
  QLinearGradient glass(0, 36, 0, 66);
  glass.setColorAt(0, QColor(150, 180, 210));
  glass.setColorAt(1, QColor(30, 40, 56));
  painter.setBrush(glass);
  painter.drawPath(Glass(kind));
  // A faint white line along the flank, then a headlight at the front (further out on the truck)
  // and a red tail light at the back.
  painter.setBrush(QColor(255, 255, 255, 60));
  painter.drawRect(QRectF(24, 70, 146, 2));
  painter.setBrush(QColor(255, 226, 150));
  painter.drawEllipse(QRectF(kind == BodyKind::Truck ? 168 : 166, 70, 8, 5));
  painter.setBrush(QColor(220, 50, 40));
  painter.drawRect(QRectF(15, 70, 4, 6));
  // Jeep and truck get radius 14 wheels and the others 12. The truck's right wheel sits at x 150,
  // and it has a third wheel at x 76.
  const qreal r = kind == BodyKind::Jeep || kind == BodyKind::Truck ? 14 : 12;
  Wheel(painter, QPointF(48, 88), r);
  Wheel(painter, QPointF(kind == BodyKind::Truck ? 150 : 146, 88), r);
  if (kind == BodyKind::Truck) {
    Wheel(painter, QPointF(76, 88), r);
  }
  return image;
}

QImage Screenshot(int scene) {
  struct Palette {
    QColor top, horizon, ground, sun;
  };
  static const Palette palettes[] = {
      {QColor(40, 30, 60), QColor(250, 150, 70), QColor(90, 60, 40), QColor(255, 210, 120)},
      {QColor(8, 10, 24), QColor(60, 40, 90), QColor(20, 20, 28), QColor(220, 220, 255)},
      {QColor(60, 130, 200), QColor(190, 225, 245), QColor(210, 190, 140), QColor(255, 250, 220)},
      {QColor(30, 34, 40), QColor(90, 96, 104), QColor(50, 52, 56), QColor(255, 240, 200)},
      {QColor(30, 40, 80), QColor(230, 120, 110), QColor(40, 50, 40), QColor(255, 190, 150)},
  };
  // The scene picks its palette, car and paint by scene % 5, so scene 5 looks like scene 0.
  const Palette &p = palettes[scene % 5];
  QImage image(640, 400, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 250);
  sky.setColorAt(0, p.top);
  sky.setColorAt(1, p.horizon);
  painter.fillRect(0, 0, 640, 250, sky);
  painter.setPen(Qt::NoPen);
  QRadialGradient glow(QPointF(420, 230), 140);
  glow.setColorAt(0, p.sun);
  glow.setColorAt(1, QColor(p.sun.red(), p.sun.green(), p.sun.blue(), 0));
  painter.setBrush(glow);
  painter.drawEllipse(QPointF(420, 230), 140, 140);
  painter.setBrush(p.sun);
  painter.drawEllipse(QPointF(420, 230), 30, 30);
  // Hills or towers on the horizon.
  painter.setBrush(p.top.darker(150));
  QPainterPath skyline;
  skyline.moveTo(0, 250);
  // Blocks are placed every 40 px along the horizon. Scene 1 draws 30 px wide towers of height 40
  // + (x * 37 % 90): x = 40 gives 1480 % 90 = 40, so 80 px tall. Other scenes draw 20 px wide
  // blocks.
  for (int x = 0; x <= 640; x += 40) {
    const int h = scene == 1 ? 40 + (x * 37 % 90) : 20 + (x * 13 % 40);
    skyline.lineTo(x, 250 - h);
    skyline.lineTo(x + (scene == 1 ? 30 : 20), 250 - h);
  }
  skyline.lineTo(640, 250);
  skyline.closeSubpath();
  painter.drawPath(skyline);
  QLinearGradient ground(0, 250, 0, 400);
  ground.setColorAt(0, p.ground);
  ground.setColorAt(1, p.ground.darker(200));
  painter.fillRect(0, 250, 640, 150, ground);
  painter.setBrush(QColor(34, 34, 38));
  // The road narrows from 40..600 at the bottom edge to 300..340 at the horizon.
  painter.drawPolygon(
      QPolygonF({QPointF(300, 250), QPointF(340, 250), QPointF(600, 400), QPointF(40, 400)}));
  painter.setBrush(QColor(240, 220, 160));
  for (int i = 0; i < 5; ++i) {
    // Centre dashes grow and spread downwards for perspective; i = 4 gives y 359, width 7.6 and
    // length 16.
    const qreal y = 255 + i * i * 6.5;
    const qreal w = 2 + i * 1.4;
    painter.drawRect(QRectF(320 - w / 2, y, w, 4 + i * 3));
  }
  static const QColor paints[] = {QColor(200, 40, 40), QColor(40, 120, 220), QColor(240, 190, 40),
                                  QColor(60, 170, 90), QColor(230, 230, 235)};
  static const BodyKind kinds[] = {BodyKind::Sports, BodyKind::Sedan, BodyKind::Jeep, BodyKind::Van,
                                   BodyKind::Truck};
  const QImage car = VehiclePicture(kinds[scene % 5], paints[scene % 5]);
  // The 190 x 120 vehicle is drawn 1.5 times larger, at 285 x 180, with its lower part running
  // past the 400 px bottom.
  painter.drawImage(QRectF(200, 250, 285, 180), car);
  return image;
}

bool WriteSampleArt(const QString &dir) {
  struct Vehicle {
    int id;
    BodyKind kind;
    QColor paint;
  };
  // The sample game's five cars.
  const Vehicle vehicles[] = {
      {400, BodyKind::Jeep, QColor(70, 140, 80)},  {426, BodyKind::Sedan, QColor(40, 110, 210)},
      {445, BodyKind::Sedan, QColor(40, 40, 46)},  {467, BodyKind::Sedan, QColor(210, 210, 215)},
      {492, BodyKind::Sedan, QColor(150, 40, 40)},
  };
  const QDir root(dir);
  // Both folders are made first; if either cannot be made, nothing is written.
  if (!root.mkpath(QStringLiteral("rpm")) || !root.mkpath(QStringLiteral("shots"))) {
    return false;
  }
  bool written = true;
  for (const Vehicle &v : vehicles) {
    // Save is called before the && with written, so every file is still tried after one fails, and
    // the result is false when any of them failed.
    written = VehiclePicture(v.kind, v.paint)
                  .save(root.filePath(QStringLiteral("rpm/%1.png").arg(v.id)), "PNG") &&
              written;
  }
  // Scene 1 is saved as JPEG at quality 80 and scene 3 as PNG.
  written = Screenshot(1).save(root.filePath(QStringLiteral("shots/1.jpg")), "JPEG", 80) && written;
  written = Screenshot(3).save(root.filePath(QStringLiteral("shots/2.png")), "PNG") && written;
  return written;
}

} // namespace kindrel::gallery
