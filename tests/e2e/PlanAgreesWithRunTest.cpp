// A plan and the install it foretells, through the real programs, over game
// folders whose files and folders stand in the install's way: the plan must
// end with the run's exit code and show the run's boxes.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace kindrel {
namespace {

constexpr int Nobody = 65534;

struct Obstacle {
  const char *name;
  // The N1 entries, as JSON objects of the manifest.
  std::string files;
  // Bends the game folder before both runs; tmp is the test's folder.
  std::function<void(const TempDir &tmp)> arrange;
  int exitCode;
  // Run without root: permission bits hold root back from nothing.
  bool unprivileged = false;
};

std::string Entry(const std::string &path) {
  return R"({"path": ")" + path + R"(", "source": "files/new.dat"})";
}

void Chmod(const TempDir &tmp, const std::string &relative, mode_t mode) {
  ASSERT_EQ(::chmod(tmp.PathOf(relative).c_str(), mode), 0) << relative;
}

void GiveToNobody(const std::string &root) {
  ASSERT_EQ(::chown(root.c_str(), Nobody, Nobody), 0);
  for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), Nobody, Nobody), 0) << entry.path();
}

const std::vector<Obstacle> &Obstacles() {
  static const std::vector<Obstacle> cases = {
      {"a folder where the file goes", Entry("data"), nullptr, 1},
      {"a file where a folder goes", Entry("data\\\\carcols.dat\\\\new.dat"), nullptr, 1},
      {"a name longer than a folder entry may be", Entry("data\\\\" + std::string(256, 'n')),
       nullptr, 1},
      // The run's own folder holds its lock: it cannot even start.
      {"a file where the uninstaller's folder goes", Entry("data\\\\new.dat"),
       [](const TempDir &tmp) { tmp.WriteFile("game/Fennwick", "not a folder"); }, 2},
      {"a new file in a read-only folder", Entry("data\\\\new.dat"),
       [](const TempDir &tmp) { Chmod(tmp, "game/data", 0555); }, 1, true},
      {"a new folder in a read-only folder", Entry("data\\\\sub\\\\new.dat"),
       [](const TempDir &tmp) { Chmod(tmp, "game/data", 0555); }, 1, true},
      // The run gives its own read-only file write access back first.
      {"its owner's read-only file", Entry("data\\\\carcols.dat"),
       [](const TempDir &tmp) { Chmod(tmp, "game/data/carcols.dat", 0444); }, 0, true},
      // Another account's file keeps its bits: the run cannot write it.
      {"another account's read-only file", Entry("data\\\\carcols.dat"),
       [](const TempDir &tmp) {
         Chmod(tmp, "game/data/carcols.dat", 0444);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(tmp.PathOf("game/data/carcols.dat").c_str(), 0, 0), 0);
         }
       },
       1, true},
      {"a writable file in a read-only folder", Entry("data\\\\carcols.dat"),
       [](const TempDir &tmp) { Chmod(tmp, "game/data", 0555); }, 0, true},
  };
  return cases;
}

// Runs a program as the player would, as "nobody" when unprivileged.
ChildProcess RunProgram(const TempDir &tmp, std::vector<std::string> argv, bool unprivileged,
                        int expectedExit) {
  if (unprivileged)
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
  ChildProcess child = ChildProcess::Run(argv, {{"KINDREL_REGISTRY", tmp.PathOf("registry")},
                                                {"LANG", "C"},
                                                {"HOME", tmp.PathOf("home")},
                                                {"XDG_DATA_HOME", tmp.PathOf("home/data")}});
  EXPECT_EQ(child.exitCode, expectedExit) << argv.back() << "\n" << child.out << child.err;
  return child;
}

// A sample game folder at game and an installer of one N1 step with files.
void MakeGameAndInstaller(const TempDir &tmp, const std::string &files) {
  RunProgram(tmp, {KINDREL_PACK_PROGRAM, "sample-game", tmp.PathOf("game")}, false, 0);
  MarkGameFolder(tmp.PathOf("game"));
  tmp.WriteFile("mod/files/new.dat", "new bytes\r\n");
  tmp.WriteFile("mod/manifest.json", R"({
    "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
              "default_path": "", "publish": 1, "title": "Obstacle"}],
    "steps": [{"id": "N1", "files": [)" + files +
                                         "]}]}");
  RunProgram(tmp,
             {KINDREL_PACK_PROGRAM, "pack", tmp.PathOf("mod/manifest.json"), "-o",
              tmp.PathOf("obstacle.run")},
             false, 0);
  tmp.MakeFolder("home");
}

class PlanAgreesWithRun : public testing::TestWithParam<Obstacle> {
protected:
  void SetUp() override {
    const Obstacle &obstacle = GetParam();
    MakeGameAndInstaller(tmp, obstacle.files);
    unprivileged = obstacle.unprivileged && ::geteuid() == 0;
    if (unprivileged)
      GiveToNobody(tmp.Path());
    if (obstacle.arrange)
      obstacle.arrange(tmp);
  }

  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    return RunProgram(tmp, argv, unprivileged, expectedExit);
  }

  TempDir tmp;
  bool unprivileged = false;
};

// The boxes as the unattended run writes them, one a line.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST_P(PlanAgreesWithRun, ThePlanEndsAsTheRunDoes) {
  const Obstacle &obstacle = GetParam();
  const auto before = tmp.Snapshot("game");
  const auto planned =
      Run({tmp.PathOf("obstacle.run"), "--plan", "--json", "--game-dir", tmp.PathOf("game")},
          obstacle.exitCode);
  EXPECT_EQ(tmp.Snapshot("game"), before) << "the plan changes nothing";
  // The author's check of the installer judges it by the same plan.
  Run({KINDREL_PACK_PROGRAM, "check", tmp.PathOf("obstacle.run"), "--game-dir", tmp.PathOf("game")},
      obstacle.exitCode == 0 ? 0 : 1);
  const auto ran =
      Run({tmp.PathOf("obstacle.run"), "--unattended", "--game-dir", tmp.PathOf("game")},
          obstacle.exitCode);

  ASSERT_FALSE(planned.out.empty()) << planned.err;
  const auto plan = nlohmann::json::parse(planned.out);
  EXPECT_EQ(plan["exit_code"], ran.exitCode);
  // Each box the plan foresees is a line the run wrote, word for word.
  std::vector<std::string> boxes;
  for (const auto &box : plan["problems"])
    boxes.push_back((box["caption"] == "" ? "" : box["caption"].get<std::string>() + ": ") +
                    box["text"].get<std::string>());
  // The plan ends with the run's last word: its outcome line, or the box
  // that stopped it before it had one.
  const auto outcome = Lines(plan["outcome"].get<std::string>());
  ASSERT_FALSE(outcome.empty() && boxes.empty()) << planned.out;
  const std::string last = outcome.empty() ? boxes.back() : outcome.back();
  EXPECT_NE((ran.out + ran.err).find(last), std::string::npos) << last << "\nrun said:\n"
                                                               << ran.out << ran.err;
  for (const auto &box : boxes)
    EXPECT_NE(ran.err.find(box), std::string::npos) << box << "\nrun said:\n" << ran.err;
  EXPECT_EQ(boxes.empty(), obstacle.exitCode == 0) << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, PlanAgreesWithRun, testing::ValuesIn(Obstacles()),
                         [](const testing::TestParamInfo<Obstacle> &info) {
                           std::string name;
                           for (const char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c)))
                               name += c;
                           return name;
                         });

// The program and its uninstaller's records read a backslash as a folder
// separator: a game folder named with one is refused before anything is
// written, by the plan as by the run, and the folder the path would name
// to them is left alone.
TEST(PlanAgreesWithRunFolder, AGameFolderWithABackslashIsRefusedAlike) {
  TempDir tmp;
  MakeGameAndInstaller(tmp, Entry("data\\\\new.dat"));
  const std::string folder = tmp.Path() + "ga\\me";
  std::filesystem::rename(tmp.PathOf("game"), folder);
  RunProgram(tmp, {KINDREL_PACK_PROGRAM, "sample-game", tmp.PathOf("ga/me")}, false, 0);
  const auto decoy = tmp.Snapshot("ga");

  const auto planned =
      RunProgram(tmp, {tmp.PathOf("obstacle.run"), "--plan", "--game-dir", folder}, false, 2);
  const auto ran =
      RunProgram(tmp, {tmp.PathOf("obstacle.run"), "--unattended", "--game-dir", folder}, false, 2);
  const std::string refusal = "kindrel: " + folder +
                              ": this path holds a \"\\\", which the program reads as a folder "
                              "separator; rename the folder without it\n";
  EXPECT_EQ(ran.err, refusal);
  EXPECT_TRUE(planned.out.find(refusal.substr(0, refusal.size() - 1)) != std::string::npos ||
              planned.err.find(refusal) != std::string::npos)
      << planned.out << planned.err;
  EXPECT_FALSE(std::filesystem::exists(folder + "/Fennwick")) << "no lock, no uninstaller";
  EXPECT_EQ(tmp.Snapshot("ga"), decoy);
}

} // namespace
} // namespace kindrel
