// A damaged installer is refused before anything changes: the real programs
// pack a mod, the test damages a copy of the installer in one place at a
// time and runs it unattended and as a plan over a game folder that already
// holds another mod and its records.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "engine/PackageWriter.h"
#include "engine/RecordLayout.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBodies.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <elf.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;
using nlohmann::json;

constexpr const char *Damaged = "The installer is damaged. Download it again.";

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KINDREL_TEST_HAS_ASAN 1
#endif
#endif
#ifndef KINDREL_TEST_HAS_ASAN
#define KINDREL_TEST_HAS_ASAN 0
#endif

// Room for the program with its libraries, and for a package's bounded texts,
// but not for the copies a load made of a 20 MiB description.
constexpr uint64_t BoundedAddressSpace = 1ull << 30;

class DamagedInstaller : public testing::Test {
protected:
  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, 0);
    MarkGameFolder(dir.PathOf("game"));
    Run({KINDREL_PACK_PROGRAM, "sample-records", dir.PathOf("db")}, 0);
    // One mod installed already, so the ledger, an uninstaller and the
    // records hold something a damaged run could disturb.
    dir.WriteFile("base/files/base.txt", "base mod\r\n");
    dir.WriteFile("base/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 7, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Base mod"}],
      "steps": [{"id": "N1", "files": [{"path": "data\\base.txt", "source": "files/base.txt"}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("base/manifest.json"), "-o",
         dir.PathOf("base/base.run")},
        0);
    Run({dir.PathOf("base/base.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);

    // One record of each kind whose body a flipped byte can land in.
    dir.WriteFile("mod/files/oceanic.dff", "model bytes of the oceanic\r\n");
    dir.WriteFile("mod/files/entry.dff", std::string(3000, 'e'));
    dir.WriteFile("mod/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Damaged mod"},
               {"id": "V3", "name": "An Author", "mail": "a@example.org"}],
      "steps": [
        {"id": "N1", "files": [{"path": "models\\oceanic.dff", "source": "files/oceanic.dff"}]},
        {"id": "N3", "items": [{"archive": "models/gta3.img", "entry": "damaged.dff",
                                "source": "files/entry.dff"}]},
        {"id": "N5", "records": [{"search_type": 2, "replace_type": 0,
          "path": "data/handling.cfg", "search_text": "OCEANIC", "replace_text": "X",
          "inserting": 1}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
         dir.PathOf("mod/mod.run")},
        0);
    packed = dir.ReadFile("mod/mod.run");
    report = json::parse(Run({KINDREL_PACK_PROGRAM, "inspect", "--json", dir.PathOf("mod/mod.run")},
                             0)
                             .out);
  }

  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(argv, {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")},
                                                  {"LANG", "C"},
                                                  {"XDG_DATA_HOME", dir.PathOf("data")}});
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  // Everything a run may touch: the game folder with its ledger and
  // uninstallers, the records database, the registry store, launchers.
  Files State() const {
    Files state = dir.Snapshot();
    std::erase_if(state, [](const auto &entry) {
      return entry.first.starts_with("mod/") || entry.first.starts_with("base/") ||
             entry.first.starts_with("damaged/");
    });
    return state;
  }

  const json &Record(const char *section, const std::string &id) const {
    for (const json &record : report[section])
      if (record["id"] == id)
        return record;
    throw std::runtime_error(std::string("no record ") + id);
  }
  // The middle of a record's body.
  size_t BodyMiddle(const char *section, const std::string &id) const {
    const json &record = Record(section, id);
    return record["offset"].get<size_t>() + RecordLayout::RecordHeaderSize +
           record["body_size"].get<size_t>() / 2;
  }

  TempDir dir;
  std::string packed;
  json report;
};

// A byte that the program never reads when it runs: the name index of the
// image's first section header (the loader uses the program headers only).
size_t UnreadImageByte(const std::string &image) {
  Elf64_Ehdr header{};
  std::memcpy(&header, image.data(), sizeof header);
  return size_t(header.e_shoff) + sizeof(Elf64_Shdr);
}

TEST_F(DamagedInstaller, EveryDamageIsRefusedBeforeAnyChange) {
  const size_t imageEnd = report["package_offset"].get<size_t>();
  const json &file = Record("steps", "N1")["files"][0];
  const size_t fileData = file["offset"].get<size_t>();
  const size_t digestAt = Record("info", "V9")["value_offset"].get<size_t>();
  ASSERT_LT(UnreadImageByte(packed), imageEnd);

  const auto flip = [](size_t at) {
    return [at](std::string &bytes) { bytes[at] = char(bytes[at] ^ 0x20); };
  };
  const struct {
    std::string name;
    std::function<void(std::string &)> damage;
  } cases[] = {
      {"program image", flip(UnreadImageByte(packed))},
      {"info record", flip(BodyMiddle("info", "V3"))},
      {"file step's data", flip(fileData + 3)},
      {"archive step", flip(BodyMiddle("steps", "N3"))},
      {"text edit step", flip(BodyMiddle("steps", "N5"))},
      {"digest", flip(digestAt + 7)},
      {"trailer", flip(packed.size() - 1)},
      {"trailer's low byte", flip(packed.size() - RecordLayout::TrailerSize)},
      {"truncated", [](std::string &bytes) { bytes.resize(bytes.size() - 100); }},
      {"two bytes swapped",
       [fileData](std::string &bytes) { std::swap(bytes[fileData], bytes[fileData + 1]); }},
  };
  const Files before = State();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = packed;
    c.damage(bytes);
    ASSERT_NE(bytes, packed);
    const std::string installer = dir.PathOf("damaged/mod.run");
    dir.WriteFile("damaged/mod.run", bytes);
    ::chmod(installer.c_str(), 0755);

    const auto run = Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, 2);
    EXPECT_NE(run.err.find(installer + ": " + Damaged), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    const auto plan = Run({installer, "--plan", "--game-dir", dir.PathOf("game")}, 2);
    EXPECT_NE(plan.err.find(installer + ": " + Damaged), std::string::npos) << plan.err;
    EXPECT_EQ(State(), before) << "the game folder and the records are byte for byte unchanged";
  }

  // The undamaged installer goes in, and the uninstallers run as ever.
  Run({dir.PathOf("mod/mod.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  EXPECT_NE(State(), before);
  const json uninstaller =
      json::parse(Run({KINDREL_PACK_PROGRAM, "inspect", "--json",
                       dir.PathOf("game/Fennwick/Uninstall mod.run")},
                      0)
                      .out);
  EXPECT_EQ(uninstaller["digest"]["holds"], true) << "an uninstaller carries its own digest";
  EXPECT_EQ(uninstaller["warnings"], json::array());
  Run({dir.PathOf("game/Fennwick/Uninstall mod.run"), "--unattended"}, 0);
  Run({dir.PathOf("game/Fennwick/Uninstall base.run"), "--unattended"}, 0);
  EXPECT_FALSE(dir.Exists("game/Fennwick"));
  EXPECT_EQ(dir.ReadFile("game/data/handling.cfg"), before.at("game/data/handling.cfg"));
}

// An uninstaller carries the game's originals: damaged, it would put damaged
// files back. Its records are sealed step by step and the whole file has a
// digest; any damage is refused before anything changes, naming what no
// longer matches, and the uninstaller stays to be replaced.
TEST_F(DamagedInstaller, ADamagedUninstallerIsRefusedBeforeAnyChange) {
  // The game's own files: the ledger beside the uninstallers counts on.
  const auto gameFiles = [this] {
    Files game = State();
    std::erase_if(game, [](const auto &entry) {
      return !entry.first.starts_with("game/") || entry.first.starts_with("game/Fennwick/");
    });
    return game;
  };
  // A file the mod replaces, so the uninstaller carries an original.
  dir.WriteFile("game/models/oceanic.dff", "the game's own oceanic model\r\n");
  const Files withoutMod = gameFiles();
  Run({dir.PathOf("mod/mod.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  const std::string uninstaller = dir.PathOf("game/Fennwick/Uninstall mod.run");
  const std::string pristine = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  report = json::parse(Run({KINDREL_PACK_PROGRAM, "inspect", "--json", uninstaller}, 0).out);
  ASSERT_EQ(report["kind"], "uninstaller");
  const json &steps = report["steps"];
  ASSERT_GE(steps.size(), 2u);
  // The original of the file the mod replaced.
  const json &first = steps[0];
  ASSERT_EQ(first["id"], "N1");
  const std::string firstNamed =
      first["id"].get<std::string>() + " at offset " + std::to_string(first["offset"].get<size_t>());
  size_t seal = 0;
  while (seal < steps.size() && steps[seal]["id"] != "N10")
    ++seal;
  ASSERT_LT(seal, steps.size()) << "the first step's records are sealed";
  EXPECT_EQ(steps.back()["id"], "N10") << "and so are the last";
  // Two different bytes side by side inside the original's data, after its
  // count, path and size.
  const size_t firstAt = first["offset"].get<size_t>();
  size_t swapAt = firstAt + RecordLayout::RecordHeaderSize + 4 + RecordLayout::PathSize + 4;
  while (pristine[swapAt] == pristine[swapAt + 1])
    ++swapAt;
  ASSERT_LT(swapAt, steps[1]["offset"].get<size_t>());

  const auto flip = [](size_t at) {
    return [at](std::string &bytes) { bytes[at] = char(bytes[at] ^ 0x20); };
  };
  const std::string beforeRecords = "the part before its undo records or its end";
  const struct {
    std::string name;
    std::function<void(std::string &)> damage;
    std::string named; // what the run names as damaged; empty: not read as an uninstaller
  } cases[] = {
      {"program image", flip(UnreadImageByte(pristine)), beforeRecords},
      {"info record", flip(BodyMiddle("info", "V1")), beforeRecords},
      {"undo record", flip(BodyMiddle("steps", first["id"].get<std::string>())), firstNamed},
      {"seal", flip(steps[seal]["offset"].get<size_t>() + RecordLayout::RecordHeaderSize + 3),
       firstNamed},
      {"digest", flip(Record("info", "V9")["value_offset"].get<size_t>()), beforeRecords},
      {"two bytes swapped", [swapAt](std::string &bytes) { std::swap(bytes[swapAt], bytes[swapAt + 1]); },
       firstNamed},
      {"trailer", flip(pristine.size() - 2), ""},
      {"truncated", [](std::string &bytes) { bytes.resize(bytes.size() - 100); }, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = pristine;
    c.damage(bytes);
    ASSERT_NE(bytes, pristine);
    dir.WriteFile("game/Fennwick/Uninstall mod.run", bytes);
    const Files before = State();

    const auto run = Run({uninstaller, "--unattended"}, 2);
    if (!c.named.empty()) {
      EXPECT_NE(run.err.find(uninstaller + ": The uninstaller is damaged; nothing was removed."),
                std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(State() == before)
        << "the game folder, the records and the uninstaller are unchanged";
  }

  dir.WriteFile("game/Fennwick/Uninstall mod.run", pristine);
  Run({uninstaller, "--unattended"}, 0);
  EXPECT_TRUE(gameFiles() == withoutMod) << "the undamaged uninstaller still removes the mod";
  EXPECT_FALSE(dir.Exists("game/Fennwick/Uninstall mod.run"));
}

// Packages that other tools write carry no digest: they install as before,
// and the plan says that damage would go unnoticed.
TEST_F(DamagedInstaller, APackageWithoutADigestInstallsWithAWarningInThePlan) {
  PackageBody image;
  image.Bytes(packed.substr(0, report["package_offset"].get<size_t>()));
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "No digest"));
  writer.AddStepRecord(1, TestBodies::Copy({{"data\\nodigest.txt", "plain\r\n"}}));
  dir.MakeFolder("damaged");
  ASSERT_EQ(writer.Write(dir.PathOf("damaged/plain.run"), image), "");

  const auto plan =
      Run({dir.PathOf("damaged/plain.run"), "--plan", "--game-dir", dir.PathOf("game")}, 0);
  EXPECT_NE(plan.out.find("Warnings:\n  no digest: damage cannot be detected\n"),
            std::string::npos)
      << plan.out;
  const auto run =
      Run({dir.PathOf("damaged/plain.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.ReadFile("game/data/nodigest.txt"), "plain\r\n");

  const auto verified = Run({KINDREL_PACK_PROGRAM, "verify", dir.PathOf("damaged/plain.run")}, 1);
  EXPECT_EQ(verified.out, dir.PathOf("damaged/plain.run") + ": no digest: damage cannot be detected\n");
}

// Another tool may write an info record twice; the uninstaller written from
// such a package could not be read, so the program refuses it untouched.
TEST_F(DamagedInstaller, APackageWithAnInfoRecordTwiceIsRefusedBeforeAnyChange) {
  PackageBody image;
  image.Bytes(packed.substr(0, report["package_offset"].get<size_t>()));
  const struct {
    const char *name;
    std::vector<std::string> titles; // one V1 per title
  } cases[] = {
      {"two descriptions", {"First", "Second"}},
      {"three descriptions", {"One", "Two", "Three"}},
  };
  const Files before = State();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    PackageWriter writer;
    for (const std::string &title : c.titles)
      writer.AddInfoRecord(1, TestBodies::ModDescription(1, title));
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\twice.txt", "twice\r\n"}}));
    dir.MakeFolder("damaged");
    const std::string installer = dir.PathOf("damaged/twice.run");
    ASSERT_EQ(writer.Write(installer, image), "");

    const auto run = Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, 2);
    EXPECT_NE(run.err.find(installer + ": " + Damaged), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("info record V1 at offset"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("repeats"), std::string::npos) << run.err;
    const auto plan = Run({installer, "--plan", "--game-dir", dir.PathOf("game")}, 2);
    EXPECT_NE(plan.err.find(installer + ": " + Damaged), std::string::npos) << plan.err;
    // The plan tells why in its report.
    EXPECT_NE(plan.out.find("info record V1 at offset"), std::string::npos) << plan.out;
    EXPECT_EQ(State(), before) << "the game folder and the records are byte for byte unchanged";
  }
}

// A description the package does hold, but far longer than a text may be, is
// refused as damage before it is allocated: under a bound on the address
// space the run ends with that message, not with an abort.
TEST_F(DamagedInstaller, AnOverlongDescriptionIsRefusedWithinBoundedMemory) {
  PackageBody image;
  image.Bytes(packed.substr(0, report["package_offset"].get<size_t>()));
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Long", std::string(20u << 20, 'd')));
  writer.AddStepRecord(1, TestBodies::Copy({{"data\\long.txt", "long\r\n"}}));
  dir.MakeFolder("damaged");
  const std::string installer = dir.PathOf("damaged/long.run");
  ASSERT_EQ(writer.Write(installer, image), "");

  const Files before = State();
  for (const char *mode : {"--unattended", "--plan"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> argv = {installer, mode, "--game-dir", dir.PathOf("game")};
#if !defined(__SANITIZE_ADDRESS__) && !KINDREL_TEST_HAS_ASAN
    // The sanitizer reserves far more address space than any bound fits.
    argv.insert(argv.begin(), {"/usr/bin/prlimit", "--as=" + std::to_string(BoundedAddressSpace),
                               "--"});
#endif
    const auto run = Run(argv, 2);
    EXPECT_NE(run.err.find(installer + ": " + Damaged), std::string::npos) << run.err;
    // A plan tells why in its report, a run in its error lines.
    EXPECT_NE((run.out + run.err)
                  .find("DescriptionSize 20971520 is longer than the 1048576 bytes a text "
                        "may hold"),
              std::string::npos)
        << run.out << run.err;
  }
  EXPECT_EQ(State(), before);
  EXPECT_FALSE(dir.Exists("game/data/long.txt"));
}

} // namespace
} // namespace kindrel
