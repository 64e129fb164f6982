// kindrel-gallery: every skinned control on sample data, for looking at the
// art. "--screenshot FILE" writes a picture of the gallery and exits;
// "--lang en|ru|de" picks the sample texts; "--sample-art DIR" writes the
// example mod's pictures (vehicles and screenshots) and exits.

#include "GalleryWindow.h"
#include "SampleArt.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  // Help is given before Qt looks for a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf("usage: kindrel-gallery [--lang en|ru|de] [--screenshot FILE]\n"
                  "       kindrel-gallery --sample-art DIR\n"
                  "Shows every skinned control on sample data; --screenshot writes a picture\n"
                  "of them and exits, --sample-art writes the example mod's pictures.\n"
                  "Without a display, set QT_QPA_PLATFORM=offscreen.\n");
      return 0;
    }
  }
  QApplication app(argc, argv);
  QString screenshot;
  QString language = QStringLiteral("en");
  QString sampleArt;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--sample-art") == 0 && i + 1 < argc) {
      sampleArt = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      language = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: kindrel-gallery [--lang en|ru|de] [--screenshot FILE]\n"
                           "       kindrel-gallery --sample-art DIR\n");
      return 2;
    }
  }
  if (!sampleArt.isEmpty()) {
    return kindrel::gallery::WriteSampleArt(sampleArt) ? 0 : 1;
  }
  kindrel::gallery::GalleryWindow window(kindrel::gallery::TextsFor(language));
  window.setWindowTitle(QStringLiteral("Kindrel gallery"));
  window.show();
  if (screenshot.isEmpty()) {
    return app.exec();
  }
  QApplication::processEvents();
  if (!window.grab().save(screenshot, "PNG")) {
    std::fprintf(stderr, "kindrel-gallery: cannot write %s\n", screenshot.toLocal8Bit().data());
    return 1;
  }
  return 0;
}
