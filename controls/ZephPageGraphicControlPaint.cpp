// Painting of ZephPageGraphicControl: background, the active page's images,
// then the tab strip.

#include "TextShortening.h"
#include "ZephPageGraphicControl.h"

#include <QPainter>

namespace kindrel {

namespace {

// The picture with every pixel of the given colour made transparent.
QImage Keyed(const QImage &image, const QColor &key) {
  // Converted to 32-bit ARGB so each pixel's alpha can be tested; only fully opaque pixels of the
  // key colour become transparent black.
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  // The key's alpha is masked off; only red, green and blue are compared.
  const QRgb match = key.rgb() & 0xFFFFFF;
  for (int y = 0; y < result.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == match && qAlpha(line[x]) == 255) {
        line[x] = 0;
      }
    }
  }
  return result;
}

// A tab cut from its skin: the left half, the middle column stretched by the
// extra width, the right half.
void DrawTab(QPainter &painter, const QImage &skin, int x, int y, int extra) {
  // E.g. a skin 40 wide with extra 60: the left 20 columns, column 20 stretched to 60, then the
  // right 20, 100 in all, the TabWidth.
  const int half = skin.width() / 2;
  const int h = skin.height();
  painter.drawImage(QPoint(x, y), skin, QRect(0, 0, half, h));
  if (extra > 0) {
    painter.drawImage(QRect(x + half, y, extra, h), skin, QRect(half, 0, 1, h));
  }
  painter.drawImage(QPoint(x + half + extra, y), skin, QRect(half, 0, skin.width() - half, h));
}

} // namespace

int ZephPageGraphicControl::TabStripBottom() const {
  // Bottom of the strip by the active tab skin's height.
  return TabsTop + ActiveTabSkin.height();
}

void ZephPageGraphicControl::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!BackgroundImage.isNull()) {
    if (Transparent) {
      // Keyed again only when the background's cache key or the key colour changes; modifying the
      // QImage changes its cache key.
      if (keyedFrom_ != BackgroundImage.cacheKey() || keyedColour_ != TransparentColor) {
        keyedBackground_ = Keyed(BackgroundImage, TransparentColor);
        keyedFrom_ = BackgroundImage.cacheKey();
        keyedColour_ = TransparentColor;
      }
      painter.drawImage(QPoint(0, 0), keyedBackground_);
    } else {
      painter.drawImage(QPoint(0, 0), BackgroundImage);
    }
  }
  PaintImages(painter);
  PaintTabs(painter);
}

void ZephPageGraphicControl::PaintImages(QPainter &painter) {
  // Laid out before drawing, since the rectangles set there are both what is painted and what
  // ImageAt hits.
  LayoutImages();
  if (activeTab_ >= int(pages_.size())) {
    return;
  }
  painter.save();
  // Scrolled rows slide under the tab strip, not over the header above it.
  painter.setClipRect(QRect(0, TabStripBottom(), width(), height() - TabStripBottom()));
  std::vector<Image> &images = pages_[size_t(activeTab_)].Images;
  const int ph = images.empty() ? 0 : images.front().Picture.Image().height();
  const QFontMetrics labelMetrics(FontLabels);
  for (Image &image : images) {
    // Images not laid out have a null rectangle.
    if (image.Rect.isNull()) {
      continue;
    }
    const int x = image.Rect.x();
    const int y = image.Rect.y();
    // Skips rows wholly above or below the widget, measured by the first picture's height.
    if (y < -ph || y > height()) {
      continue;
    }
    if (DisabledAlpha) {
      // AlphaReduced makes the fade happen once per image, whatever DisableAlphaValue becomes
      // later.
      if (!image.Enabled && !image.AlphaReduced) {
        QImage faded = image.Picture.Image();
        ReduceAlpha(faded, DisableAlphaValue);
        // A picture of its own: the vehicle's other pages share the first.
        image.Picture = faded;
        image.AlphaReduced = true;
      }
    } else {
      // Without alpha fading, disabled images are marked by their own background and the replaced
      // label.
      const QImage &back = image.Enabled ? PictureBack : PictureBackDisable;
      if (!back.isNull()) {
        painter.drawImage(QPoint(x, y), back);
      }
    }
    const QImage &picture = image.Picture.Image();
    painter.drawImage(QPoint(x, y), picture);
    if (!image.Enabled && !DisabledAlpha) {
      if (!PictureLabel.isNull()) {
        painter.drawImage(QPoint(x, y), PictureLabel);
      }
      painter.setFont(LabelFontDisable);
      painter.setPen(LabelFontDisableColor);
      // The label is centred on the picture, moved by LabelDisableDeltaWidth, in a box two pixels
      // wider than the text.
      const int centre = x + picture.width() / 2 + LabelDisableDeltaWidth;
      const int textWidth = QFontMetrics(LabelFontDisable).horizontalAdvance(LabelDisableText);
      painter.drawText(QRect(centre - textWidth / 2 - 1, y + LabelDisableDeltaTop, textWidth + 2,
                             QFontMetrics(LabelFontDisable).height()),
                       Qt::AlignCenter, LabelDisableText);
    }
    painter.setFont(FontLabels);
    painter.setPen(image.Enabled ? FontLabelsColor : FontColorDisableImages);
    const int w = picture.width();
    // The name is shortened to the picture's width.
    const QString name = TextShortening::Shorten(image.Name, w, labelMetrics);
    // The name box is six pixels taller than a text line, with the text at its bottom.
    painter.drawText(QRect(x, y + picture.height(), w, labelMetrics.height() + 6),
                     Qt::AlignHCenter | Qt::AlignBottom, name);
  }
  painter.restore();
}

void ZephPageGraphicControl::PaintTabs(QPainter &painter) {
  if (pages_.empty() || TabSkin.isNull()) {
    return;
  }
  LayoutTabs();
  painter.save();
  // Tabs are drawn only above this height, the header less TabBufferHeight.
  const int bufferHeight = ActiveTabSkin.height() + TopFirstImageMargin + TabsTop - TabBufferHeight;
  painter.setClipRect(QRect(0, 0, width(), bufferHeight));
  painter.setFont(FontLabels);
  const int tabWidth = TabWidth();
  // Equal to the TabExtraWidth result, since TabWidth adds it to the skin width.
  const int extra = tabWidth - TabSkin.width();
  auto caption = [&](int i, const QImage &skin, const QColor &colour) {
    painter.setPen(colour);
    painter.drawText(QRect(tabWidth * i, TabsTop, tabWidth, skin.height()), Qt::AlignCenter,
                     pages_[size_t(i)].ShownCaption);
  };
  // The active tab is skipped here and drawn last, over its neighbours.
  for (int i = 0; i < int(pages_.size()); ++i) {
    if (i == activeTab_) {
      continue;
    }
    const QImage &skin = i == hoverTab_ && !TabSkinMouse.isNull() ? TabSkinMouse : TabSkin;
    DrawTab(painter, skin, tabWidth * i, TabsTop, extra);
    // The hovered tab uses the label colour; others get it darkened to about three quarters.
    caption(i, skin, i == hoverTab_ ? FontLabelsColor : FontLabelsColor.darker(135));
  }
  if (activeTab_ < int(pages_.size()) && !ActiveTabSkin.isNull()) {
    // The active skin is keyed on every paint, unlike the cached background.
    const QImage active = Keyed(ActiveTabSkin, TabTransparentColor);
    DrawTab(painter, active, tabWidth * activeTab_, TabsTop, extra);
    caption(activeTab_, active, FontLabelsColor);
  }
  painter.restore();
}

} // namespace kindrel
