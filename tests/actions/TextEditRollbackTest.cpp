// Failures of the text edits: while an uninstaller is written they are shown
// and rolled back, and the game folder comes back byte for byte; otherwise
// the record is skipped and the step goes on.
#include "TextEditFixture.h"

#include "actions/text/TextEditAction.h"

#include "tests/support/FailurePoints.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TestBodies.h"

#include "platform/SystemError.h"

#include <filesystem>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Passes everything on, except that the first opening or creation of a file
// whose path ends with `name` fails with `code`. The edit a text step writes
// beside its file counts as that file.
class PathFaults : public ForwardingFileSystem {
public:
  // op chooses whether opening (OpenRead or OpenReadWrite) or creating fails. name is compared as
  // a suffix, so "handling.cfg" hits that file in any folder. code becomes the last system error
  // of the failed call.
  PathFaults(FileSystem &inner, FaultOp op, std::string name, uint32_t code)
      : ForwardingFileSystem(inner), op_(op), name_(std::move(name)), code_(code) {}

  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) override {
    // A hit returns null without reaching the inner file system, so the file is not opened at all.
    return Hit(FaultOp::Open, path) ? nullptr : inner_.OpenRead(path, share);
  }
  std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode share) override {
    return Hit(FaultOp::Open, path) ? nullptr : inner_.OpenReadWrite(path, share);
  }
  std::unique_ptr<File> Create(const std::string &path, ShareMode share) override {
    return Hit(FaultOp::Create, path) ? nullptr : inner_.Create(path, share);
  }

private:
  bool Hit(FaultOp op, const std::string &path) {
    // Only the first matching call fails. Once fired_ is set, every later call passes, so the
    // rollback after the failure can open the same file again.
    if (fired_ || op != op_ ||
        !(path.ends_with(name_) || path.ends_with(name_ + TextEditAction::EditSuffix)))
      return false;
    fired_ = true;
    // Set before null is returned, so the caller reads code_ as the cause, just as after a failed
    // system call.
    SetLastSystemError(code_);
    return true;
  }

  FaultOp op_;
  std::string name_;
  uint32_t code_;
  bool fired_ = false;
};

std::string CrLf(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text;
}

class TextEditFailure : public TextEditFixture {
protected:
  // All three data files are targets of the installers below; gta.dat ends with "end", which the
  // string edits search for.
  void ResetGame() {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGameFile("gta_sa.exe", "exe");
    WriteGameFile("data/handling.cfg", CrLf({"ADMIRAL  1650.0 3851.4", "OCEANIC 1900.0 4529.9"}));
    WriteGameFile("data/gta.dat", CrLf({"IMG DATA\\GTA3.IMG", "COLFILE 0 DATA\\MAP.COL", "end"}));
    WriteGameFile("data/carcols.dat", CrLf({"car", "oceanic, 51,1, 58,8", "end"}));
    dialogs.boxes.clear();
  }
};

TEST_F(TextEditFailure, AFailureAtAnyOperationGivesBackTheFormerFolder) {
  const std::string installer = TextInstaller({
      {6, Settings({{"data\\handling.cfg", 0, "ADMIRAL", "1500.0 3000.0"},
                    {"data\\handling.cfg", 0, "OCEANIC", "1800.0 4300.0"}})},
      {5, Strings({{1, 0, "data\\gta.dat", "IMG DATA\\GTA3.IMG", "IMG DATA\\GTA3X.IMG", 1},
                   {0, 2, "data\\gta.dat", "COLFILE 0", "COLFILE 0 DATA\\NEW.COL", 1}})},
      {1, TestBodies::Copy({{"data\\new.txt", "new"}})},
      {6, Settings({{"data\\carcols.dat", 0, "oceanic,", "1,1"}})},
  });
  ResetGame();
  const Files before = GameFiles();
  // A first run with nothing armed, in which counter tallies the operations of a full install for
  // FailurePoints.
  FaultFileSystem counter(files);
  ASSERT_TRUE(Install(installer, counter, {}).complete);
  // A clean install shows no box and changes the folder, so the equality checks below cannot pass
  // because of an install that did nothing.
  ASSERT_TRUE(dialogs.boxes.empty());
  ASSERT_NE(GameFiles(), before);

  const auto points = FailurePoints(counter, {{FaultOp::Open, 5},
                                              {FaultOp::Create, 32},
                                              {FaultOp::Read, 5},
                                              {FaultOp::Write, 112},
                                              {FaultOp::Replace, 5}});
  for (const FailurePoint &point : points) {
    ResetGame();
    FaultFileSystem faulty(files);
    // Each point gets a fresh folder and a fresh FaultFileSystem, so one operation fails per run,
    // which the Fired() check confirms.
    point.Arm(faulty);
    const auto outcome = Install(installer, faulty, {});
    ASSERT_EQ(faulty.Fired(), 1) << point.Name();
    EXPECT_EQ(GameFiles(), before) << point.Name();
    // A fault either rolls the install back or leaves it incomplete, and at most one box may be
    // shown.
    EXPECT_TRUE(outcome.rolledBack || !outcome.complete) << point.Name();
    EXPECT_LE(dialogs.boxes.size(), 1u) << point.Name();
  }
  EXPECT_GT(points.size(), 30u) << "the table must reach every step";
}

TEST_F(TextEditFailure, TheErrorBoxNamesTheCauseInTheLanguageSet) {
  struct Case {
    std::string name;
    uint32_t step; // 6 or 5
    std::string path;
    FaultOp op;
    uint32_t code; // 0: no injected fault
    std::string language, caption, text;
  };
  // The missing file and the path that leaves the game folder fail on their own, and their boxes
  // show codes 2 and 123. The path outside the folder is shown as written, not under {game}. The
  // English, German and Russian cases expect a full sentence, while the French one expects only
  // the reason with its code in brackets.
  const Case cases[] = {
      {"create fails", 6, "data\\handling.cfg", FaultOp::Create, 5, "EN", "Error!",
       "Editing of the text file cannot be completed! Access is denied: {game}/data/handling.cfg. "
       "Error code - 5 The previous actions will be rolled back"},
      {"disk full", 5, "data\\gta.dat", FaultOp::Create, 112, "DE", "Irrung",
       "Das Bearbeiten der Textdatei kann nicht abgeschlossen werden! Kein Freier "
       "Speicherplatz! ({game}/data/gta.dat) Die vorangegangen Aktionen werden zuruckgesetzt"},
      {"locked", 5, "data\\gta.dat", FaultOp::Open, 33, "RU", "Ошибка!",
       "Не удается завершить редактирование текстового файла! Один из файлов заблокирован "
       "другим процессом! ({game}/data/gta.dat) Будет произведен откат предыдущих действий."},
      {"missing file", 6, "data\\missing.cfg", FaultOp::Open, 0, "EN", "Error!",
       "Editing of the text file cannot be completed! The file was not found: "
       "{game}/data/missing.cfg. Error code - 2 The previous actions will be rolled back"},
      {"path out of the game folder", 5, "data\\..\\..\\x.txt", FaultOp::Open, 0, "EN", "Error!",
       "Editing of the text file cannot be completed! The file name is not valid: "
       "data/../../x.txt. Error code - 123 The previous actions will be rolled back"},
      // The French table has no words of its own: the reason reads English.
      {"french", 6, "data\\handling.cfg", FaultOp::Create, 5, "FR", "Erreur!",
       " Access is denied: {game}/data/handling.cfg. (5) "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    const Files before = GameFiles();
    // A first edit that succeeds, so there is something to roll back.
    const PackageBody failing = c.step == 6 ? Settings({{c.path, 0, "OCEANIC", "1"}})
                                            : Strings({{1, 0, c.path, "end", "END", 1}});
    const std::string installer = TextInstaller(
        {{6, Settings({{"data\\carcols.dat", 0, "oceanic,", "1,1"}})}, {c.step, failing}});
    // substr(5) drops "data\" and leaves the bare file name. With no code, the name matches no
    // path and the real file system gives the failure.
    PathFaults faulty(files, c.op, c.code ? c.path.substr(5) : "no such file", c.code);
    RunOptions options;
    options.language = c.language;
    const auto outcome = Install(installer, faulty, options);
    EXPECT_TRUE(outcome.rolledBack);
    EXPECT_EQ(GameFiles(), before);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, c.caption);
    // The boxes name files by their path in this test's game folder.
    std::string expected = c.text;
    // Only the first "{game}" is replaced; each text holds at most one.
    if (const size_t at = expected.find("{game}"); at != std::string::npos)
      expected.replace(at, 6, dir.PathOf("game"));
    EXPECT_EQ(dialogs.boxes[0].text, expected);
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs.boxes[0].taskModal);
  }
}

TEST_F(TextEditFailure, AFileThatCouldNotBeWrittenKeepsNoUndoRecord) {
  // Undoing this file unchanged would change it: the lines the edits write,
  // "B" and "OCEANIC 1", are in it before the edits.
  struct Case {
    uint32_t step;
    PackageBody body;
  };
  const Case cases[] = {
      {6, Settings({{"data\\x.cfg", 0, "OCEANIC", "1"}})},
      {5, Strings({{1, 0, "data\\x.cfg", "A", "B", 1}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    ResetGame();
    // Creating x.cfg, or the edit file beside it, fails with 112 after the carcols.dat edit has
    // already been made.
    WriteGameFile("data/x.cfg", CrLf({"OCEANIC\t1900.0", "A", "B", "OCEANIC 1"}));
    const Files before = GameFiles();
    PathFaults faulty(files, FaultOp::Create, "x.cfg", 112);
    const auto outcome =
        Install(TextInstaller({{6, Settings({{"data\\carcols.dat", 0, "oceanic,", "1,1"}})},
                               {c.step, c.body}}),
                faulty, {});
    EXPECT_TRUE(outcome.rolledBack);
    // Folder equality shows that carcols.dat was undone and x.cfg was left as it was.
    EXPECT_EQ(GameFiles(), before);
  }
}

TEST_F(TextEditFailure, AFileLockedByAnotherHandleIsNamedSo) {
  ResetGame();
  const Files before = GameFiles();
  // A real handle with ShareMode::None is taken before the install, so the edit fails on the plain
  // file system without any injected fault.
  auto lock = files.OpenReadWrite(GamePath() + "data/handling.cfg", ShareMode::None);
  ASSERT_TRUE(lock);
  Install(TextInstaller({{6, Settings({{"data\\handling.cfg", 0, "OCEANIC", "1"}})}}));
  // Released before the folder is read back.
  lock.reset();
  EXPECT_EQ(GameFiles(), before);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The locked-file text carries no error code, unlike the access-denied one.
  EXPECT_EQ(dialogs.boxes[0].text,
            "Editing of the text file cannot be completed! One of the files is locked by another "
            "process! (" +
                dir.PathOf("game/data/handling.cfg") +
                ") The previous actions will be rolled back");
}

TEST_F(TextEditFailure, WithoutAnUninstallerAFailingRecordIsSkipped) {
  const std::string installer = TextInstaller({
      {6, Settings({{"data\\missing.cfg", 0, "OCEANIC", "1"},
                    {"data\\handling.cfg", 0, "OCEANIC", "1"}})},
      {5, Strings({{1, 0, "data\\missing.txt", "end", "END", 1},
                   {1, 0, "data\\gta.dat", "end", "END", 1}})},
  });
  ResetGame();
  // Installs on the real file system with a hook that changes the manager before the run.
  const auto outcome = Install(installer, files, {}, [](TVxActionManager &manager) {
    manager.UninstallerPath.clear(); // no place for undo records
  });
  // Without an uninstaller, records on missing files are skipped silently: no box is shown, the
  // other records still apply and no missing file is created.
  EXPECT_TRUE(outcome.complete && !outcome.rolledBack);
  EXPECT_TRUE(dialogs.boxes.empty());
  // The second record of each step applied: "OCEANIC 1900.0 4529.9" became "OCEANIC 1", and "end"
  // in gta.dat became "END".
  EXPECT_EQ(GameFile("data/handling.cfg"), CrLf({"ADMIRAL  1650.0 3851.4", "OCEANIC 1"}));
  EXPECT_EQ(GameFile("data/gta.dat"),
            CrLf({"IMG DATA\\GTA3.IMG", "COLFILE 0 DATA\\MAP.COL", "END"}));
  EXPECT_FALSE(dir.Exists("game/data/missing.cfg"));
}

TEST_F(TextEditFailure, AnUninstallerSkipsAFileThatIsGoneAndRestoresTheRest) {
  ResetGame();
  const std::string handling = GameFile("data/handling.cfg");
  Install(TextInstaller({
      {6, Settings({{"data\\carcols.dat", 0, "oceanic,", "1,1"},
                    {"data\\handling.cfg", 0, "OCEANIC", "1"}})},
  }));
  // carcols.dat is removed after the install, so one of the two files the uninstaller restores is
  // gone.
  std::filesystem::remove(dir.PathOf("game/data/carcols.dat"));
  const auto outcome = Uninstall();
  // The missing file causes no box and no rollback; handling.cfg is still restored and carcols.dat
  // is not recreated.
  EXPECT_TRUE(outcome.complete && !outcome.rolledBack);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(GameFile("data/handling.cfg"), handling);
  EXPECT_FALSE(dir.Exists("game/data/carcols.dat"));
}

} // namespace
} // namespace kindrel
