#pragma once

#include <QColor>
#include <QImage>

namespace kindrel::gallery {

enum class BodyKind { Sedan, Sports, Truck, Van, Jeep };

// A vehicle seen from the side on a transparent 190 x 120 picture, as a
// package's model pictures are.
QImage VehiclePicture(BodyKind kind, const QColor &paint);

// A made-up game screenshot (640 x 400); scenes 0..4 differ.
QImage Screenshot(int scene);

// Writes the example mod's pictures into dir: rpm/<id>.png for its five
// vehicles and shots/1.jpg, shots/2.png. False when one cannot be written.
bool WriteSampleArt(const QString &dir);

} // namespace kindrel::gallery
