// The game a mod is made for, by its description record's game id: the
// folder it installs into and is removed from must hold that game's
// program, and that program must not be running.
#include "run/GameOfId.h"
#include "run/InstallStart.h"

#include "platform/Processes.h"
#include "tests/support/GameFolderFixture.h"
#include "tests/support/TestBodies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace kindrel {
namespace {

// The programs a test says are running.
class RunningPrograms : public Processes {
public:
  // The match is exact and case-sensitive against the set a case fills in.
  bool IsRunning(const std::string &name) override { return running.count(name) != 0; }
  std::string CurrentExecutablePath() override { return {}; }
  std::set<std::string> running;
};

class GameOfIdRun : public GameFolderFixture {
protected:
  // The mod has one description record carrying idGame and one step that copies
  // models\oceanic.dff. Each call writes a new installer.
  std::string WriteMod(uint32_t idGame) {
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Oceanic", {}, {}, 9494, idGame));
    writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model data"}}));
    return WriteInstaller(writer);
  }
  // An automatic run of the program at path on the game folder.
  InstallStart::Outcome Run(const std::string &path, const std::string &language) {
    // A null log stream is passed, so these runs write no log.
    InstallStart start(files, dialogs, processes, nullptr);
    EXPECT_TRUE(start.Load(path)) << start.Manager().PackageError;
    start.Manager().CurrentLanguage(language);
    start.Manager().AutoInstall = true;
    // The run is pointed at the fixture's game folder, so no folder is asked for.
    start.Manager().GamePath(GamePath());
    return start.Run();
  }
  // Returns an empty string when no box was shown, so it can follow a failed expectation.
  std::string LastBox() const { return dialogs.boxes.empty() ? "" : dialogs.boxes.back().text; }

  RunningPrograms processes;
};

TEST(GameOfId, NamesAndProgramsByIdAnyOtherIdIsSanAndreas) {
  const struct Case {
    uint32_t id;
    uint32_t taken;
    const char *name;
    const char *program;
  } cases[] = {
      {1, 1, "GTA Vice City", "gta-vc.exe"},   {2, 2, "GTA San Andreas", "gta_sa.exe"},
      {3, 3, "GTA IV", "GTAIV.exe"},           {0, 2, "GTA San Andreas", "gta_sa.exe"},
      {4, 2, "GTA San Andreas", "gta_sa.exe"}, {0xFFFFFFFF, 2, "GTA San Andreas", "gta_sa.exe"},
  };
  // Ids 1 to 3 keep their own game. Any other id, such as 0, 4 or 0xFFFFFFFF, becomes id 2, and
  // Id() reports that taken id rather than the one given.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    const GameOfId game = GameOfId::Of(c.id);
    EXPECT_EQ(game.Id(), c.taken);
    EXPECT_STREQ(game.Name(), c.name);
    EXPECT_STREQ(game.Program(), c.program);
  }
}

TEST_F(GameOfIdRun, TheFolderMustHoldTheProgramOfTheModsGame) {
  const struct Case {
    uint32_t idGame;
    const char *program; // the one program in the game folder
    const char *language;
    const char *refusal; // empty: installed
  } cases[] = {
      {1, "gta-vc.exe", "EN", ""},
      {1, "GTA-VC.EXE", "EN", ""},
      {1, "gta_sa.exe", "EN", "The selected folder does not contain GTA Vice City!"},
      {1, "GTAIV.exe", "RU", "Выбранная папка не содержит игру GTA Vice City!"},
      {2, "gta_sa.exe", "RU", ""},
      {2, "gta-vc.exe", "EN", "The selected folder does not contain GTA San Andreas!"},
      {2, "GTAIV.exe", "DE", "Der ausgewaehlte Ordner enthaelt kein GTA San Andreas!"},
      {3, "GTAIV.exe", "DE", ""},
      {3, "gtaiv.EXE", "DE", ""},
      {3, "gta_sa.exe", "DE", "Der ausgewaehlte Ordner enthaelt kein GTA IV!"},
      {3, "gta-vc.exe", "RU", "Выбранная папка не содержит игру GTA IV!"},
      {0, "gta_sa.exe", "EN", ""},
      {7, "gta-vc.exe", "RU", "Выбранная папка не содержит игру GTA San Andreas!"},
  };
  // Program names match regardless of case (GTA-VC.EXE, gtaiv.EXE). A refusal names the mod's game
  // in the run's language. An unknown id such as 7 is checked as San Andreas.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.idGame) + " in a folder of " + c.program + ", " + c.language);
    // Each case rewrites the game folder with only its one program, so the previous case's files
    // do not count.
    WriteGame({{c.program, "MZ"}});
    const Tree before = Snapshot();
    // Boxes are cleared so that a refusal must be the one box of this run.
    dialogs.boxes.clear();
    const InstallStart::Outcome outcome = Run(WriteMod(c.idGame), c.language);
    if (*c.refusal) {
      EXPECT_EQ(outcome, InstallStart::Outcome::Refused);
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].text, c.refusal);
      // A refused run changes no file and does not create the Fennwick folder.
      EXPECT_TRUE(ExpectSame(before, "a refused run changes nothing"));
      EXPECT_FALSE(dir.Exists("game/Fennwick"));
    } else {
      EXPECT_EQ(outcome, InstallStart::Outcome::Finished) << LastBox();
      EXPECT_EQ(dir.ReadFile("game/models/oceanic.dff"), "model data");
    }
  }
}

TEST_F(GameOfIdRun, OnlyTheModsOwnGameRunningStopsIt) {
  const struct Case {
    uint32_t idGame;
    const char *program;
    std::set<std::string> running;
    bool refused;
  } cases[] = {
      {1, "gta-vc.exe", {"gta-vc.exe"}, true},
      {1, "gta-vc.exe", {"gta_sa.exe", "GTAIV.exe"}, false},
      {2, "gta_sa.exe", {"gta_sa.exe"}, true},
      {2, "gta_sa.exe", {"gta-vc.exe"}, false},
      {3, "GTAIV.exe", {"GTAIV.exe"}, true},
      {3, "GTAIV.exe", {"gta_sa.exe"}, false},
  };
  for (const Case &c : cases) {
    // Every case's running set has at least one name, so begin() can be dereferenced.
    SCOPED_TRACE(std::to_string(c.idGame) + " with " + *c.running.begin() + " running");
    WriteGame({{c.program, "MZ"}});
    // Only programs in the mod's own game stop the run; other games' programs running make no
    // difference.
    processes.running = c.running;
    dialogs.boxes.clear();
    const InstallStart::Outcome outcome = Run(WriteMod(c.idGame), "EN");
    if (c.refused) {
      EXPECT_EQ(outcome, InstallStart::Outcome::Refused);
      EXPECT_EQ(LastBox(), "Attention! To install the modification You should finish the game!");
      EXPECT_FALSE(dir.Exists("game/models/oceanic.dff"));
    } else {
      EXPECT_EQ(outcome, InstallStart::Outcome::Finished) << LastBox();
    }
  }
}

// The uninstaller keeps its mod's game id: it looks for that game's program
// in the folder it sits in, and asks for that game to be ended.
TEST_F(GameOfIdRun, TheUninstallerChecksItsFolderForItsOwnGame) {
  WriteGame({{"gta-vc.exe", "MZ"}, {"data\\default.ide", "ide"}});
  const Tree before = Snapshot();
  ASSERT_EQ(Run(WriteMod(1), "EN"), InstallStart::Outcome::Finished) << LastBox();
  const std::string uninstaller = dir.PathOf("game/Fennwick/Uninstall mod.run");
  ASSERT_TRUE(dir.Exists("game/Fennwick/Uninstall mod.run"));

  // The folder now also holds gta_sa.exe and Vice City is running. The refusal shows that the
  // uninstaller checks for its own game's program, not for whatever the folder holds.
  dir.WriteFile("game/gta_sa.exe", "MZ");
  processes.running = {"gta-vc.exe"};
  EXPECT_EQ(Run(uninstaller, "EN"), InstallStart::Outcome::Refused);
  EXPECT_EQ(LastBox(), "Attention! To delete the modification You should finish the game!");
  processes.running.clear();

  // With gta-vc.exe moved away, the folder holds only gta_sa.exe. The German refusal still names
  // Vice City, and the mod's file stays in place.
  std::filesystem::rename(dir.PathOf("game/gta-vc.exe"), dir.PathOf("game/moved.exe"));
  EXPECT_EQ(Run(uninstaller, "DE"), InstallStart::Outcome::Refused);
  EXPECT_EQ(LastBox(), "Der ausgewaehlte Ordner enthaelt kein GTA Vice City!")
      << "gta_sa.exe does not stand for Vice City";
  EXPECT_EQ(dir.ReadFile("game/models/oceanic.dff"), "model data");

  std::filesystem::rename(dir.PathOf("game/moved.exe"), dir.PathOf("game/gta-vc.exe"));
  // The before snapshot was taken without gta_sa.exe, so it must go for the folder to match after
  // the removal.
  std::filesystem::remove(dir.PathOf("game/gta_sa.exe"));
  EXPECT_EQ(Run(uninstaller, "EN"), InstallStart::Outcome::Finished) << LastBox();
  EXPECT_TRUE(ExpectSame(before, "removed"));
}

} // namespace
} // namespace kindrel
