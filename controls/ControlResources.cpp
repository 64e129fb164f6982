#include "ControlResources.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace kindrel::ControlResources {

namespace {

const QString FamilyName = QStringLiteral("DejaVu Sans");

void EnsureFamily() {
  static const bool registered = [] {
    if (QFontDatabase::families().contains(FamilyName)) {
      return true;
    }
    bool any = false;
    for (const char *file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
      const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file;
      any = QFontDatabase::addApplicationFont(path) >= 0 || any;
    }
    return any;
  }();
  (void)registered;
}

} // namespace

QImage Skin(const QString &name) {
  // Each piece of art is decoded once: the windows ask for the same pieces
  // many times while they start. The windows' thread only.
  static QHash<QString, QImage> decoded;
  const auto found = decoded.constFind(name);
  if (found != decoded.constEnd())
    return *found;
  QImage image(QStringLiteral(":/kindrel/") + name + QStringLiteral(".png"));
  if (!image.isNull())
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  decoded.insert(name, image);
  return image;
}

QFont UiFont(int pixelSize, bool bold) {
  EnsureFamily();
  QFont font(FamilyName);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QColor ColorFromBgr(uint32_t value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace kindrel::ControlResources
