#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>

namespace kindrel::SkinPainter {

// A skinned bar of any width from three pictures: left and right at their
// own sizes at the ends, the centre stretched between them. A null picture
// is left out.
void ThreePieces(QPainter &painter, QSize size, const QImage &left, const QImage &centre,
                 const QImage &right);

} // namespace kindrel::SkinPainter
