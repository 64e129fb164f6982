/*
 * Assembles in memory the files of a sample game folder for one of three games, and writes them to
 * disk. Text data files are raw literals with LF ends that WithCrLf converts. Archives come from
 * SampleArchives and are filled with short generated texts sized to a set number of sectors.
 * GameNamed maps a command-line name to a game, Files picks that game's list, and Write creates
 * each file below a folder in list order.
 */
#include "SampleGame.h"

#include "SampleArchives.h"

#include "actions/archives/ImgLayout.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kindrel {

namespace {

// The data files are written with LF in the source and get CR LF on output,
// as the game ships them.
std::string WithCrLf(const char *text) {
  // Each LF gets a CR before it, so the source must use bare LF. A CR already present is kept, and
  // another is added before its LF.
  std::string out;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p == '\n')
      out += '\r';
    out += *p;
  }
  return out;
}

// Holds tab-separated lines, one per vehicle, after a comment block whose letters name the columns
// in order. The literal starts with a line holding only a semicolon.
constexpr const char *HandlingCfg = R"(;
; handling.cfg - sample vehicles for Kindrel
;
; A name, B mass, C turn mass, D drag, E-G centre of mass, H submerged %,
; I traction mult, J traction loss, K traction bias, L gears, M max velocity,
; N acceleration, O inertia, P drive, Q engine, R brake decel, S brake bias,
; T ABS, U steering lock, V-b suspension, c seat offset, d damage mult,
; e value, f model flags, g handling flags, h front lights, i rear lights,
; j animation group
;
LANDSTAL	1700.0	5008.3	2.5	0.0	0.0	-0.3	85	0.75	0.85	0.5	5	160.0	25.0	20.0	4	D	6.2	0.60	0	35.0	2.4	0.08	0.0	0.35	-0.28	0.5	0.25	0.27	0.23	25000	20	500002	0	1	1
ADMIRAL	1650.0	3851.4	2.0	0.0	0.0	-0.05	75	0.65	0.90	0.51	5	165.0	22.0	26.0	R	P	8.0	0.52	0	30.0	1.0	0.15	0.0	0.27	-0.22	0.5	0.2	0.22	0.5	35000	0	2	1	1	0
OCEANIC	1900.0	4529.9	2.0	0.0	0.0	-0.10	75	0.67	0.80	0.52	4	140.0	18.0	23.0	R	P	4.5	0.60	0	30.0	0.7	0.06	0.0	0.35	-0.30	0.5	0.0	0.26	0.6	20000	40000000	10200000	0	1	0
GREENWOO	1600.0	4000.0	2.5	0.0	0.2	0.0	75	0.65	0.85	0.52	4	150.0	18.0	18.0	R	P	4.5	0.60	0	30.0	1.0	0.10	0.0	0.30	-0.25	0.5	0.0	0.24	0.75	19000	40000000	10000000	0	1	0
PREMIER	1600.0	3921.3	1.8	0.0	-0.4	0.0	75	0.75	0.85	0.52	5	165.0	28.0	10.0	R	P	10.0	0.53	0	35.0	1.3	0.12	0.0	0.28	-0.15	0.5	0.3	0.20	0.56	35000	0	10400000	0	1	0
)";

// The model names in the second column match the archive entries that MainArchive builds. The
// handling names in the fifth column match the lines of HandlingCfg.
constexpr const char *VehiclesIde = R"(# vehicles.ide - sample vehicles for Kindrel
# id, model, txd, type, handling, game name, anims, class, frequency, flags,
# comprules, wheel model, wheel scale front, wheel scale rear, upgrade class
cars
400,	landstal,	landstal,	car,	LANDSTAL,	LANDSTK,	null,	richfamily,	10,	0,	0,	-1,	0.768,	0.768,	-1
426,	premier,	premier,	car,	PREMIER,	PREMIER,	null,	normal,	10,	0,	0,	-1,	0.65,	0.65,	0
445,	admiral,	admiral,	car,	ADMIRAL,	ADMIRAL,	null,	executive,	10,	0,	0,	-1,	0.68,	0.68,	-1
467,	oceanic,	oceanic,	car,	OCEANIC,	OCEANIC,	null,	normal,	10,	0,	0,	-1,	0.7,	0.7,	0
492,	greenwoo,	greenwoo,	car,	GREENWOO,	GREENWOO,	null,	poorfamily,	10,	0,	0,	-1,	0.7,	0.7,	0
end
)";

// The col, car and car4 sections each close with end, and car4 is present but holds no lines.
constexpr const char *CarcolsDat = R"(# carcols.dat - sample colours for Kindrel
# col: red, green, blue  # index and name
col
0,0,0		# 0 black
245,245,245	# 1 white
42,119,161	# 2 police car blue
132,4,16	# 3 cherry red
38,55,57	# 4 midnight blue
86,30,34	# 5 temple curtain purple
end
# car: model, then pairs of primary and secondary colour indices
car
landstal, 4,1, 123,1, 113,1, 101,1, 75,1, 62,1, 40,1, 36,1
premier, 7,53, 15,37, 24,55, 34,50, 43,8, 53,56
admiral, 34,34, 35,35, 37,37, 39,39, 41,41, 43,43, 45,45, 47,47
oceanic, 51,1, 58,8, 60,1, 68,8, 2,1, 13,8
greenwoo, 30,26, 77,26, 81,27, 24,55, 28,56
end
car4
end
)";

// The link and wheel sections are present but empty, and mods lists each sample model with its
// part names.
constexpr const char *CarmodsDat = R"(# carmods.dat - sample tuning parts for Kindrel
link
end
mods
landstal, nto_b_l, nto_b_s, nto_b_tw, exh_b_l, exh_b_m
premier, nto_b_l, nto_b_s, nto_b_tw, spl_b_mar_m, spl_b_bab_m
admiral, nto_b_l, nto_b_s, nto_b_tw, exh_b_t, spl_b_mab_m
oceanic, nto_b_l, nto_b_s, nto_b_tw
greenwoo, nto_b_l, nto_b_s, nto_b_tw, exh_b_ts
end
wheel
end
)";

// The main archive in the San Andreas layout: a model and a texture
// dictionary for each sample vehicle, as short stand-in texts.
std::string MainArchive() {
  using ImgLayout::SectorSize;
  // Entries go in vehicle order, model before textures, which fixes their order in the archive
  // directory.
  SampleArchives::Entries entries;
  for (const char *vehicle : {"landstal", "premier", "admiral", "oceanic", "greenwoo"}) {
    for (const char *kind : {"dff", "txd"}) {
      // kind is compared by content through std::string, because comparing the char pointers would
      // not test the text.
      std::string bytes = std::string(kind == std::string("dff") ? "DFF model" : "TXD textures") +
                          " stand-in for the " + vehicle + "\r\n";
      // Texture dictionaries take two sectors, models one.
      while (kind == std::string("txd") && bytes.size() <= SectorSize)
        bytes += "texture data\r\n";
      entries.emplace_back(std::string(vehicle) + "." + kind, bytes);
    }
  }
  return SampleArchives::SanAndreas(entries);
}

// Vice City's vehicles live in default.ide; its handling lines are shorter.
constexpr const char *ViceHandlingCfg = R"(; handling.cfg - sample vehicles for Kindrel (Vice City)
LANDSTAL	1700.0	5008.3	2.5	0.0	0.0	-0.3	85	0.75	0.85	0.5	5	160.0	25.0	4	D	6.2	0.60	0	35.0	2.4	0.08	0.0	0.35	-0.28	0.5	0.25	0.27	0.23	25000	20	500002	0	1	1
ADMIRAL	1650.0	3851.4	2.0	0.0	0.0	-0.05	75	0.65	0.90	0.51	5	165.0	22.0	R	P	8.0	0.52	0	30.0	1.0	0.15	0.0	0.27	-0.22	0.5	0.2	0.22	0.5	35000	0	2	1	1	0
)";

constexpr const char *ViceDefaultIde = R"(# default.ide - sample vehicles for Kindrel (Vice City)
cars
130,	landstal,	landstal,	car,	LANDSTAL,	LANDSTK,	null,	richfamily,	10,	7,	0,	250,	0.8
175,	admiral,	admiral,	car,	ADMIRAL,	ADMIRAL,	null,	executive,	10,	7,	0,	249,	0.7
end
)";

constexpr const char *IvHandlingDat = R"(; handling.dat - sample vehicles for Kindrel (GTA IV)
ADMIRAL	1800.0	2.0	75	0.0	0.0	-0.1	5	0.18	30.0	160.0	0.8	0.55	35.0	1.6	0.85	0.5
)";

// sectors counts from 1. With 1, the text is the single line; with 2, data lines are added until
// the text passes one sector, so padding takes it to two.
std::string Stand(const std::string &what, const std::string &name, size_t sectors) {
  std::string bytes = what + " stand-in for " + name + "\r\n";
  while (bytes.size() <= (sectors - 1) * ImgLayout::SectorSize)
    bytes += "data\r\n";
  return bytes;
}

std::vector<SampleGame::File> ViceCityFiles() {
  // The .img holds only data and the .dir only the records, and both are written under models.
  const auto [img, dir] =
      SampleArchives::ViceCity({{"landstal.dff", Stand("DFF model", "landstal", 1)},
                                {"landstal.txd", Stand("TXD textures", "landstal", 2)},
                                {"admiral.dff", Stand("DFF model", "admiral", 1)},
                                {"admiral.txd", Stand("TXD textures", "admiral", 2)}});
  return {
      {"gta-vc.exe", WithCrLf("Kindrel sample game: stands in for Vice City's program file.\n")},
      {"data/handling.cfg", WithCrLf(ViceHandlingCfg)},
      {"data/default.ide", WithCrLf(ViceDefaultIde)},
      {"models/gta3.img", img},
      {"models/gta3.dir", dir},
  };
}

std::vector<SampleGame::File> GtaIVFiles() {
  // Entry sizes vary between one and two sectors, so the entry table holds different used-sector
  // counts.
  const SampleArchives::Entries vehicles = {{"admiral.wft", Stand("WFT fragment", "admiral", 1)},
                                            {"admiral.wtd", Stand("WTD textures", "admiral", 2)},
                                            {"vehshare.wtd", Stand("WTD textures", "vehshare", 1)}};
  const SampleArchives::Entries weapons = {{"pistol.wdr", Stand("WDR model", "pistol", 1)},
                                           {"pistol.wtd", Stand("WTD textures", "pistol", 1)}};
  // weapons.img is the plain archive encrypted with SampleKey. If EncryptIV fails, it returns an
  // empty string, and the file is written with no bytes.
  return {
      {"GTAIV.exe", WithCrLf("Kindrel sample game: stands in for GTA IV's program file.\n")},
      {"common/data/handling.dat", WithCrLf(IvHandlingDat)},
      {"pc/models/cdimages/vehicles.img", SampleArchives::GtaIV(vehicles)},
      {"pc/models/cdimages/weapons.img",
       SampleArchives::EncryptIV(SampleArchives::GtaIV(weapons), SampleArchives::SampleKey())},
  };
}

} // namespace

// game is set only on a match; on false it keeps its earlier value.
bool SampleGame::GameNamed(const std::string &name, Game &game) {
  if (name == "sa")
    game = Game::SA;
  else if (name == "vc")
    game = Game::VC;
  else if (name == "iv")
    game = Game::IV;
  else
    return false;
  return true;
}

// Any game other than VC and IV gets the default list below.
std::vector<SampleGame::File> SampleGame::Files(Game game) {
  if (game == Game::VC)
    return ViceCityFiles();
  if (game == Game::IV)
    return GtaIVFiles();
  return {
      {"gta_sa.exe", WithCrLf("Kindrel sample game: stands in for the game's program file.\n")},
      {"data/handling.cfg", WithCrLf(HandlingCfg)},
      {"data/vehicles.ide", WithCrLf(VehiclesIde)},
      {"data/carcols.dat", WithCrLf(CarcolsDat)},
      {"data/carmods.dat", WithCrLf(CarmodsDat)},
      {"models/gta3.img", MainArchive()},
  };
}

std::string SampleGame::Write(const std::string &folder, Game game) {
  namespace fs = std::filesystem;
  // Files are written in list order, and the first failure returns at once, leaving the files
  // already written in place.
  for (const File &file : Files(game)) {
    const fs::path path = fs::path(folder) / file.path;
    std::error_code error;
    // This call also creates folder itself when it is missing.
    fs::create_directories(path.parent_path(), error);
    if (error)
      return path.parent_path().string() + ": " + error.message();
    // Binary mode keeps CR LF ends and archive bytes exactly as given, and trunc replaces an
    // existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
      return path.string() + ": " + std::strerror(errno);
    out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
    // Closing flushes the buffer, so a failed write shows up in the stream state checked right
    // after.
    out.close();
    if (!out)
      return path.string() + ": write failed";
  }
  return {};
}

} // namespace kindrel
