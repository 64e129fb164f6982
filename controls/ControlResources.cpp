#include "ControlResources.h"

#include "PoolTask.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <future>
#include <map>
#include <memory>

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

// Any thread: touches nothing shared.
QImage Decode(const QString &name) {
  QImage image(QStringLiteral(":/kindrel/") + name + QStringLiteral(".png"));
  // In place: a converted copy costs many times more, most of it in
  // faulting in the copy's fresh memory.
  if (!image.isNull())
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
  return image;
}

// Each piece of art is decoded once: the windows ask for the same pieces
// many times while they start. The windows' thread only.
struct Store {
  QHash<QString, QImage> decoded;
  std::map<QString, std::future<QImage>> ahead;
};

Store &TheStore() {
  static Store store;
  return store;
}

} // namespace

QImage Skin(const QString &name) {
  Store &store = TheStore();
  const auto found = store.decoded.constFind(name);
  if (found != store.decoded.constEnd())
    return *found;
  QImage image;
  const auto ahead = store.ahead.find(name);
  if (ahead != store.ahead.end()) {
    image = ahead->second.get();
    store.ahead.erase(ahead);
  } else {
    image = Decode(name);
  }
  store.decoded.insert(name, image);
  return image;
}

void DecodeAhead(const QString &name) {
  Store &store = TheStore();
  if (store.decoded.contains(name) || store.ahead.contains(name))
    return;
  auto decoded = std::make_shared<std::promise<QImage>>();
  store.ahead.emplace(name, decoded->get_future());
  StartOnPool([decoded, name] { decoded->set_value(Decode(name)); });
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
