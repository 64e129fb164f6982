// Writes the start-up benchmark's mod: 145 vehicles with pictures on five
// pages and five screenshots of about 90 kB, as a manifest for kindrel-pack,
// and a registry store that already holds the player's language, so the
// window opens without asking.
#include "platform/posix/PosixRegistry.h"

#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Noise makes the pictures compress like photographs do.
QImage Picture(int width, int height, uint32_t seed) {
  // The sky runs between two hues taken from the seed: the top is seed*37 mod 360 and the bottom
  // seed*91 mod 360, so seed 401 gives 77 at the top and 131 at the bottom. The gradient and the
  // noise depend only on the seed, so every run writes the same pictures.
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor::fromHsv(int(seed * 37 % 360), 120, 200));
  sky.setColorAt(1, QColor::fromHsv(int(seed * 91 % 360), 160, 60));
  painter.fillRect(image.rect(), sky);
  // One 3×3 square of random colour per 40 pixels: 12000 squares on an 800×600 shot, 570 on a
  // 190×120 vehicle picture.
  for (int i = 0; i < width * height / 40; ++i)
    painter.fillRect(int(random.bounded(width)), int(random.bounded(height)), 3, 3,
                     QColor::fromRgb(random.generate()));
  return image;
}

// A picture that cannot be written ends the program with status 1. A quality of -1 leaves the
// choice to Qt.
void Save(const QImage &image, const std::filesystem::path &path, const char *format,
          int quality = -1) {
  if (!image.save(QString::fromStdString(path.string()), format, quality)) {
    std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
    std::exit(1);
  }
}

// The JPEG quality whose file comes nearest to the wanted size.
int QualityFor(const QImage &image, qint64 bytes) {
  int best = 50;
  qint64 bestDistance = INT64_MAX;
  // Encodes the picture into memory at qualities 30, 35, … 95, fourteen tries. The strict
  // comparison keeps the lower quality when two sizes are equally near.
  for (int quality = 30; quality <= 95; quality += 5) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    const qint64 distance = std::abs(buffer.size() - bytes);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = quality;
    }
  }
  return best;
}

} // namespace

int main(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  // A wrong argument count exits with 2, kept apart from the 1 of a failed write.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MOD_FOLDER REGISTRY_FILE\n", argv[0]);
    return 2;
  }
  const std::filesystem::path mod = argv[1];
  std::filesystem::create_directories(mod / "rpm");
  std::filesystem::create_directories(mod / "shots");
  // The one file the install step copies, to models\bench.dff.
  std::ofstream(mod / "model.dff") << "model bytes\r\n";

  nlohmann::ordered_json shots = nlohmann::ordered_json::array();
  for (int i = 0; i < 5; ++i) {
    const QImage shot = Picture(800, 600, uint32_t(1000 + i));
    const std::string name = "shots/" + std::to_string(i) + ".jpg";
    // Seeds run from 1000 to 1004. Each shot is encoded at whichever quality lands nearest 92160
    // bytes.
    Save(shot, mod / name, "JPEG", QualityFor(shot, 90 * 1024));
    shots.push_back({{"source", name}});
  }

  nlohmann::ordered_json pages = nlohmann::ordered_json::array();
  // The first page, kind 1, lists no models. Its text is a section headed by its kind with one
  // line per language, the same shape as every page and vehicle text below.
  pages.push_back({{"kind", 1},
                   {"text", "[1]\r\nen = All\r\nru = Все\r\nde = Alle\r\n"},
                   {"models", nlohmann::ordered_json::array()}});
  constexpr int Vehicles = 145;
  constexpr int Pages = 4;
  for (int page = 0; page < Pages; ++page) {
    const int kind = page + 2;
    nlohmann::ordered_json models = nlohmann::ordered_json::array();
    // Vehicles are dealt out round the four pages: page p takes p, p+4, p+8, …, so page 0 gets 37
    // and pages 1 to 3 get 36 each, 145 in all. Vehicle 9 lands on page 1 as id 409, with picture
    // rpm/409.png.
    for (int v = page; v < Vehicles; v += Pages) {
      const int id = 400 + v;
      const std::string picture = "rpm/" + std::to_string(id) + ".png";
      Save(Picture(190, 120, uint32_t(id)), mod / picture, "PNG");
      const std::string name = "Vehicle " + std::to_string(id);
      models.push_back({{"id", id},
                        {"picture_source", picture},
                        {"data", "[" + std::to_string(id) + "]\r\nen = " + name +
                                     "\r\nru = " + name + "\r\nde = " + name +
                                     "\r\n[N3]\r\n0 = car" + std::to_string(id) + ".dff\r\n"}});
    }
    const std::string title = "Page " + std::to_string(kind);
    pages.push_back({{"kind", kind},
                     {"text", "[" + std::to_string(kind) + "]\r\nen = " + title +
                                  "\r\nru = " + title + "\r\nde = " + title + "\r\n"},
                     {"models", models}});
  }

  // ordered_json keeps keys in the order written, so the manifest lists them as they are built
  // here.
  const nlohmann::ordered_json manifest = {
      {"info",
       {{{"id", "V3"},
         {"name", "Bench Author"},
         {"mail", "bench@example.org"},
         {"web", "example.org"}},
        {{"id", "V2"}, {"screenshots", shots}},
        {{"id", "V1"},
         {"mode", 1},
         {"type_mod", 8},
         {"id_mod", 1},
         {"id_game", 2},
         {"default_path", ""},
         {"publish", 1},
         {"title", "Start-up bench"},
         {"description", "A mod with many vehicles to choose from."}},
        {{"id", "V4"}, {"name", "bench"}},
        {{"id", "V6"}, {"form", "replace"}, {"default_model", 400}, {"pages", pages}}}},
      {"steps",
       {{{"id", "N1"}, {"files", {{{"path", "models\\bench.dff"}, {"source", "model.dff"}}}}}}}};
  std::ofstream(mod / "manifest.json") << manifest.dump(2) << '\n';

  kindrel::PosixRegistry registry(argv[2]);
  registry.WriteString(kindrel::RootKey::CurrentUser, "Fennwick", "Language", "EN");
  return 0;
}
