/*
 * Exercises TVxActionGTASettings, which finds lines in a game text file by a key and rewrites each
 * one as the key, a blank and a value. The static helpers are checked directly. The other tests
 * run a whole installer through TextEditFixture: each case resets the game folder, writes the text
 * file, installs, then checks the file's bytes and the undo blocks read back from the uninstaller,
 * and often uninstalls to compare against the starting bytes. ChangedBeforeRead sits between the
 * action and the file system to alter the file between records. Callbacks passed to Install reach
 * into TVxActionManager to set choices or read the manual notes.
 */
#include "TextEditFixture.h"

#include "actions/text/TVxActionGTASettings.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

// Joins the lines, ending each one with CR LF, so the last line is terminated too; an empty vector
// gives an empty string.
std::string CrLf(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines)
    text += line + "\r\n";
  return text;
}

// Each row pins what GetKeyCount returns for a line and key, and the text OldValue leaves after
// the key. Blanks and tabs in either the line or the key do not stop a match.
TEST(TVxActionGTASettings, KeyCountAndTheOldValueOfALine) {
  struct Case {
    std::string line, key;
    int count;
    std::string old;
  };
  const Case cases[] = {
      {"OCEANIC  1900.0 4529.9", "OCEANIC", 9, " 1900.0 4529.9"},
      {"OCEANIC\t1900.0", "OCEANIC", 8, "\t1900.0"},
      {" \tOCEANIC 1", "OCEANIC", 10, "1"},
      {"OCEANIC   1", "OCEANIC", 10, "  1"},
      {"OCEANIC ", "OCEANIC", 7, ""},
      {"467,\toceanic,\toceanic,\tcar,\tOCEANIC,\tOCEANIC,\tnull,\tnormal",
       "467,oceanic,oceanic,car,OCEANIC,OCEANIC,", 46, "\tnull,\tnormal"},
      // A value written right after the key keeps none of the key.
      {"OCEANICX 5", "OCEANIC", 7, "X 5"},
      {"467,oceanic,null", "467,oceanic,", 12, "null"},
      // Lines that end within the key: the last character is never examined.
      {"OCEANIC", "OCEANIC", 6, ""},
      {"OCEANI C", "OCEANIC", 7, ""},
      // Just the count: a line that parts from the key.
      {"BXS 1", "BUS", 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TVxActionGTASettings::GetKeyCount(c.line, c.key), c.count);
    // OldValue is checked only for lines that carry the key. The "BXS" row departs from "BUS" at
    // its second letter, so only its count is fixed.
    if (c.line.find("BXS") == std::string::npos) {
      EXPECT_EQ(TVxActionGTASettings::OldValue(c.line, c.key), c.old);
    }
  }
  // DeleteSpecSimbo drops only blanks and tabs. CR, LF, the non-breaking space and the semicolon
  // pass through unchanged.
  EXPECT_EQ(TVxActionGTASettings::DeleteSpecSimbo(" a\tb  c\r\n\u00A0;"), "abc\r\n\u00A0;");
}

class SettingsEdit : public TextEditFixture {
protected:
  // Removes the whole game folder and writes back just gta_sa.exe, and forgets the message boxes
  // of earlier cases, so each case starts from the same empty game.
  void ResetGame() {
    std::filesystem::remove_all(dir.PathOf("game"));
    WriteGameFile("gta_sa.exe", "exe");
    dialogs.boxes.clear();
  }
};

TEST_F(SettingsEdit, FindsLinesByTheirKeyAcrossBlanksAndTabs) {
  struct Case {
    std::string name;
    std::string file;
    std::string key, value;
    std::string expected;
    size_t hunks; // in the record's one undo record; 0: none written
  };
  // In each row the key is compared with blanks and tabs stripped, and the rewritten line is the
  // key as written, a blank and the value. For example, "BUSX 1 2" strips to "BUSX12", which
  // starts with "BUS", so it becomes "BUS 9"; "BU 3" does not match. Each line keeps its own
  // ending (LF, CR LF, lone CR or none at the end of the file).
  const Case cases[] = {
      {"blanks and tabs differ", CrLf({"# cars", "467,oceanic,oceanic,car,OCEANIC,X", "end"}),
       "467, oceanic,\toceanic, car,", "NEW",
       CrLf({"# cars", "467, oceanic,\toceanic, car, NEW", "end"}), 1},
      {"prefix of the stripped line", CrLf({"BUSX 1 2", "BU 3"}), "BUS", "9",
       CrLf({"BUS 9", "BU 3"}), 1},
      {"letter case counts", CrLf({"OCEANIC, 1"}), "oceanic,", "2", CrLf({"OCEANIC, 1"}), 0},
      {"every matching line", "BUS 1 2\nTAXI 5\r\n\tBUS  3 4", "BUS", "7 7",
       "BUS 7 7\nTAXI 5\r\nBUS 7 7", 2},
      {"no match leaves the file as it was", "a 1\nb 2\rc 3", "D", "4", "a 1\nb 2\rc 3", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    WriteGameFile("data/test.cfg", c.file);
    // One step holding a single Settings record: the file's path with backslashes, the record's
    // number, the key and the value.
    const std::string installer =
        TextInstaller({{6, Settings({{"data\\test.cfg", 0, c.key, c.value}})}});
    const auto outcome = Install(installer);
    EXPECT_TRUE(outcome.complete && !outcome.rolledBack);
    EXPECT_EQ(GameFile("data/test.cfg"), c.expected);
    const auto blocks = Blocks(UninstallerPath());
    // A record that changes something writes one undo block, holding one hunk per replaced line. A
    // record that matches nothing writes no block.
    ASSERT_EQ(blocks.size(), c.hunks == 0 ? 0u : 1u);
    if (c.hunks != 0) {
      EXPECT_EQ(RestoreOf(blocks[0]).hunks.size(), c.hunks);
    }
  }
}

// Writes `bytes` over a file, as another program would, just before the
// file is opened for reading for the given time (counted from 1).
class ChangedBeforeRead : public ForwardingFileSystem {
public:
  ChangedBeforeRead(FileSystem &inner, std::string name, int read, std::string bytes)
      : ForwardingFileSystem(inner), name_(std::move(name)), read_(read), bytes_(std::move(bytes)) {
  }

  // Only opens of paths ending in name_ are counted. On the read_-th such open the bytes are
  // written through inner_ first, so the caller opens the altered file. With read_ 0 the count,
  // which starts at 1, never matches.
  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) override {
    if (path.ends_with(name_) && ++reads_ == read_) {
      auto file = inner_.Create(path, ShareMode::ReadWrite);
      EXPECT_TRUE(file && file->Write(bytes_.data(), bytes_.size()) == bytes_.size());
    }
    return inner_.OpenRead(path, share);
  }

private:
  std::string name_;
  int read_;
  // Number of opens of the watched file so far.
  int reads_ = 0;
  std::string bytes_;
};

// Records that match nothing read the file again and may keep what they
// took apart last time; whatever mix of records runs, and whatever changes
// the file between them, each record works on the file as it is then, and
// the uninstall gives back the bytes the install found.
TEST_F(SettingsEdit, EachRecordSeesTheFileAsItIsThen) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> records; // key, value
    int changedAtRead;                                        // 0: never
    std::string changedTo;
    std::string expected;
  };
  const std::string file = CrLf({"BUS 1", "TAXI 2", "CAR 3"});
  // changedAtRead picks which open of handling.cfg for reading has the new bytes written just
  // before it; 2 means the second open. The "same length" case keeps the file size, so only its
  // bytes tell the two versions apart.
  const Case cases[] = {
      {"misses only", {{"VAN", "0"}, {"VAN", "0"}, {"BOAT", "0"}}, 0, "", file},
      {"a miss, an edit, a miss, an edit of the edited line",
       {{"VAN", "0"}, {"TAXI", "5"}, {"BOAT", "0"}, {"TAXI", "6"}},
       0,
       "",
       CrLf({"BUS 1", "TAXI 6", "CAR 3"})},
      {"edits after misses",
       {{"VAN", "0"}, {"VAN", "0"}, {"CAR", "7"}},
       0,
       "",
       CrLf({"BUS 1", "TAXI 2", "CAR 7"})},
      {"changed between two misses, then an edit",
       {{"VAN", "0"}, {"BOAT", "0"}, {"BUS", "9"}},
       2,
       CrLf({"BUS 4", "VAN 0 0"}),
       CrLf({"BUS 9", "VAN 0 0"})},
      {"changed to the same length between misses",
       {{"VAN", "0"}, {"BOAT", "0"}, {"TAXI", "8"}},
       3,
       CrLf({"BUS 1", "TAXI 3", "CAR 3"}),
       CrLf({"BUS 1", "TAXI 8", "CAR 3"})},
      {"a miss once the file is changed to match",
       {{"VAN", "0"}, {"VAN", "1"}},
       2,
       CrLf({"VAN 5"}),
       CrLf({"VAN 1"})},
      {"an edit makes its line match a longer key",
       {{"BUS", "X 1"}, {"BUSX", "2"}},
       0,
       "",
       CrLf({"BUSX 2", "TAXI 2", "CAR 3"})},
      {"an edit adds a line, the next edits it",
       {{"BUS", "1\r\nVAN 4"}, {"VAN", "5"}},
       0,
       "",
       CrLf({"BUS 1", "VAN 5", "TAXI 2", "CAR 3"})},
      {"changed right after an edit",
       {{"TAXI", "5"}, {"CAR", "7"}},
       2,
       CrLf({"CAR 1", "TAXI 9"}),
       CrLf({"CAR 7", "TAXI 9"})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    WriteGameFile("data/handling.cfg", file);
    // Every record targets the same file with record number 0, in the order listed.
    std::vector<TextEditFixture::SettingsEdit> records;
    for (const auto &[key, value] : c.records)
      records.push_back({"data\\handling.cfg", 0, key, value});
    ChangedBeforeRead changing(files, "handling.cfg", c.changedAtRead, c.changedTo);
    const auto outcome = Install(TextInstaller({{6, Settings(records)}}), changing, {});
    EXPECT_TRUE(outcome.complete && !outcome.rolledBack);
    EXPECT_EQ(GameFile("data/handling.cfg"), c.expected);
    Uninstall();
    // The undo records hold the lines as each record found them. So when the file changed during
    // the install, the uninstall ends at the changed bytes rather than at the original file.
    EXPECT_EQ(GameFile("data/handling.cfg"), c.changedAtRead == 0 ? file : c.changedTo);
  }
}

// The same for a file read in several pieces, whose lines after an edit lie
// partly in the loaded bytes and partly in the edited ones: a change past
// the first piece is seen, and an unchanged file is taken as it stands.
TEST_F(SettingsEdit, ALargeFileIsSeenAsItIsAcrossItsPieces) {
  std::vector<std::string> lines;
  for (int i = 0; i < 40000; ++i)
    lines.push_back("L" + std::to_string(100000 + i) + " 1");
  // Copies the lines, puts each given text at its index, and joins the result with CR LF.
  const auto with = [&](const std::vector<std::pair<int, std::string>> &changes) {
    std::vector<std::string> changed = lines;
    for (const auto &[line, text] : changes)
      changed[size_t(line)] = text;
    return CrLf(changed);
  };
  const std::string file = CrLf(lines);
  // After the first edit another program changes one byte near the end;
  // the length stays.
  const std::string changed = with({{1, "L100001 5"}, {39000, "L139000 2"}});
  struct Case {
    std::string name;
    int changedAtRead; // 0: never
    std::string expected, uninstalled;
  };
  const Case cases[] = {
      {"an edit, a miss, an edit", 0, with({{1, "L100001 5"}, {39999, "L139999 6"}}), file},
      {"changed before the miss", 2,
       with({{1, "L100001 5"}, {39000, "L139000 2"}, {39999, "L139999 6"}}),
       with({{39000, "L139000 2"}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    WriteGameFile("data/handling.cfg", file);
    ChangedBeforeRead changing(files, "handling.cfg", c.changedAtRead, changed);
    const auto outcome =
        Install(TextInstaller({{6, Settings({{"data\\handling.cfg", 0, "L100001", "5"},
                                             {"data\\handling.cfg", 0, "VAN", "0"},
                                             {"data\\handling.cfg", 0, "L139999", "6"}})}}),
                changing, {});
    EXPECT_TRUE(outcome.complete && !outcome.rolledBack);
    // Not EXPECT_EQ: a mismatch would print both files whole.
    EXPECT_TRUE(GameFile("data/handling.cfg") == c.expected);
    Uninstall();
    EXPECT_TRUE(GameFile("data/handling.cfg") == c.uninstalled);
  }
}

TEST_F(SettingsEdit, TheReplacedLinesGoIntoOneUndoRecordAsTheyWere) {
  ResetGame();
  WriteGameFile("data/handling.cfg", CrLf({"BUS  1 2", "TAXI 5", "BUSX\t3 4"}));
  // Record number 4 with a key spaced apart: it still matches "BUS  1 2" and "BUSX\t3 4" but not
  // "TAXI 5".
  Install(TextInstaller({{6, Settings({{"data\\handling.cfg", 4, " B U S", "9"}})}}));
  const auto blocks = Blocks(UninstallerPath());
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].id, "N8");
  const Restore restore = RestoreOf(blocks[0]);
  EXPECT_EQ(restore.path, "data\\handling.cfg");
  EXPECT_EQ(restore.encoding, 0) << "single-byte";
  ASSERT_EQ(restore.hunks.size(), 2u);
  // Hunk positions count lines from 0: the first and the third line.
  const uint32_t positions[] = {0, 2};
  const std::string olds[] = {"BUS  1 2\r\n", "BUSX\t3 4\r\n"};
  for (size_t i = 0; i < restore.hunks.size(); ++i) {
    EXPECT_EQ(restore.hunks[i].position, positions[i]);
    // Each hunk's new text keeps the key exactly as the record wrote it, blanks included, while
    // the old text keeps the line's own tabs and double blanks.
    EXPECT_EQ(restore.hunks[i].after, std::vector<std::string>{" B U S 9\r\n"});
    EXPECT_EQ(restore.hunks[i].before, std::vector<std::string>{olds[i]});
  }
}

TEST_F(SettingsEdit, AHostHandlerTakesOverTheUndoRecording) {
  ResetGame();
  WriteGameFile("data/handling.cfg", CrLf({"\tBUS  1 2", "BUS\t3"}));
  std::vector<std::pair<std::string, std::string>> found;
  // Runs with the manager before the install, and hooks a handler onto every TVxActionGTASettings
  // in the steps.
  const auto takeOver = [&found](TVxActionManager &manager) {
    for (TVxAction *action : manager.StepActions)
      if (auto *settings = dynamic_cast<TVxActionGTASettings *>(action))
        settings->OnNewFindedString = [&found](TVxLangSource *, const std::string &wPath,
                                               const std::string &wData) {
          // The handler receives the key as it stands in the line, without the leading tab, and
          // the value that followed it.
          found.emplace_back(wPath, wData);
        };
  };
  Install(TextInstaller({{6, Settings({{"data\\handling.cfg", 0, "B US", "9"}})}}), files, {},
          takeOver);
  EXPECT_EQ(GameFile("data/handling.cfg"), CrLf({"B US 9", "B US 9"}));
  const std::vector<std::pair<std::string, std::string>> expected = {{"BUS", " 1 2"},
                                                                     {"BUS", "\t3"}};
  EXPECT_EQ(found, expected);
  // With a handler set, the lines are still rewritten, but no undo block goes into the
  // uninstaller.
  EXPECT_TRUE(Blocks(UninstallerPath()).empty());
}

TEST_F(SettingsEdit, TheChosenVehicleOverridesTheKeyOfItsModelLink) {
  ResetGame();
  const std::string before = CrLf({"ADMIRAL 1", "OCEANIC 2", "PREMIER 3", "LANDSTAL 4"});
  WriteGameFile("data/handling.cfg", before);
  const std::string installer = TextInstaller({{6, Settings({
                                                       {"data\\handling.cfg", 2, "OCEANIC", "20"},
                                                       {"data\\handling.cfg", 3, "PREMIER", "30"},
                                                       {"data\\handling.cfg", 4, "LANDSTAL", "40"},
                                                   })}});
  const auto chooseAdmiral = [](TVxActionManager &manager) {
    // DataConfig section "N6" is keyed by the record's number. Record 2's "OCEANIC" is swapped for
    // "ADMIRAL", and record 4 gets a 1024-character key.
    manager.DataConfig.WriteString("N6", "2", "ADMIRAL");
    manager.DataConfig.WriteString("N6", "4", std::string(1024, 'L'));
  };
  Install(installer, files, {}, chooseAdmiral);
  // The override is refused when it does not fit the key field; the next
  // record still runs, and one without an override keeps its own key.
  EXPECT_EQ(GameFile("data/handling.cfg"),
            CrLf({"ADMIRAL 20", "OCEANIC 2", "PREMIER 30", "LANDSTAL 4"}));
  const auto blocks = Blocks(UninstallerPath());
  // One block per record that changed a line: ADMIRAL from record 2 and PREMIER from record 3. The
  // refused record 4 writes none.
  ASSERT_EQ(blocks.size(), 2u);
  const Restore admiral = RestoreOf(blocks[0]);
  ASSERT_EQ(admiral.hunks.size(), 1u);
  EXPECT_EQ(admiral.hunks[0].after, std::vector<std::string>{"ADMIRAL 20\r\n"});
  EXPECT_EQ(admiral.hunks[0].before, std::vector<std::string>{"ADMIRAL 1\r\n"});

  // The undo records hold the lines themselves: no vehicle choice is needed
  // to give them back.
  Uninstall();
  EXPECT_EQ(GameFile("data/handling.cfg"), before);
}

TEST_F(SettingsEdit, RecordsThatCannotBeCarriedOutLeaveTheRestOfTheStepInStep) {
  ResetGame();
  const std::string lf = "OCEANIC 1\nADMIRAL 2\n";
  WriteGameFile("data/a.cfg", lf);
  WriteGameFile("data/b.cfg", lf);
  WriteGameFile("data/empty.cfg", "");
  // Three steps. In the first, a key made only of blanks and tabs is skipped. In the second, the
  // record on the empty file ends the step, so both b.cfg records never run. The copy in the third
  // step shows the install carried on.
  const std::string installer = TextInstaller({
      {6, Settings({
              {"data\\a.cfg", 0, " \t ", "matches every line"}, // refused: no key
              {"data\\a.cfg", 0, "ADMIRAL", "20"},
          })},
      {6, Settings({
              {"data\\empty.cfg", 0, "OCEANIC", "x"}, // ends this step
              {"data\\b.cfg", 0, "OCEANIC", "10"},
              {"data\\b.cfg", 0, "ADMIRAL", "20"},
          })},
      {1, TestBodies::Copy({{"data\\after.txt", "copied"}})},
  });
  const auto outcome = Install(installer);
  EXPECT_TRUE(outcome.complete && !outcome.rolledBack) << outcome.packageError;
  EXPECT_TRUE(dialogs.boxes.empty());
  // LF endings stay LF after the edit.
  EXPECT_EQ(GameFile("data/a.cfg"), "OCEANIC 1\nADMIRAL 20\n");
  EXPECT_EQ(GameFile("data/b.cfg"), lf) << "not even rewritten";
  EXPECT_EQ(GameFile("data/empty.cfg"), "");
  EXPECT_EQ(GameFile("data/after.txt"), "copied") << "the next step was read in step";
}

TEST_F(SettingsEdit, ManualModeNotesEachEditForTheReadme) {
  // Three records, one per file; the second has number 1 and a key with a tab in it.
  const std::string installer =
      TextInstaller({{6, Settings({
                             {"data\\handling.cfg", 0, "OCEANIC", "1 2"},
                             {"data\\vehicles.ide", 1, "467,\toceanic,", "null"},
                             {"data\\carcols.dat", 0, "oceanic,", "1,1"},
                         })}});
  struct Case {
    std::string language;
    std::vector<std::string> section; // the step's part of the readme
  };
  // For FR the fixed texts are empty, so only the numbering, the separators, the path and the
  // edited line are left.
  const Case cases[] = {
      {"EN",
       {"1) Replacement options for transport(Make changes to text files)", "",
        "In the file - [Game folder]\\data\\handling.cfg",
        "Replace the line with the settings with:", "OCEANIC 1 2", "",
        "In the file - [Game folder]\\data\\vehicles.ide",
        "Replace the line with the settings with:", "467,\toceanic, null", "",
        "In the file - [Game folder]\\data\\carcols.dat",
        "Replace the line with the settings with:", "oceanic, 1,1"}},
      {"RU",
       {"1) Замена настроек для транспорта(Внесите изменения в текстовые файлы):", "",
        "В файле - [Папка с игрой]\\data\\handling.cfg",
        "Замените строку с настройками на:", "OCEANIC 1 2"}},
      {"DE",
       {"1) Replacement-Optionen fuer den Transport(Nehmen Sie Aenderungen an Textdateien)", "",
        "In der Datei - [Installationsordner]\\data\\handling.cfg",
        "Ersetzen Sie die Zeile mit den Einstellungen mit:", "OCEANIC 1 2"}},
      {"FR", {"1) ", "", " - []\\data\\handling.cfg", "", "OCEANIC 1 2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.language);
    ResetGame();
    WriteGameFile("data/handling.cfg", "OCEANIC 9\r\n");
    RunOptions options;
    options.autoInstall = false;
    options.language = c.language;
    // Called with the manager after the run. The notes number records from 1 in step order, and
    // REPLACE_VALUE holds the key, a blank and the value.
    Install(installer, files, options, {}, [](TVxActionManager &manager) {
      const TNbMemIniFile &notes = manager.ManualSteps;
      EXPECT_EQ(notes.ReadString("ALL", "N6", ""), "N6");
      EXPECT_EQ(notes.ReadString("IMG_SETTINGS", "SETTINGS", ""), "3");
      EXPECT_EQ(notes.ReadString("IMG_SETTINGS", "SEARCH_KEY2", ""), "467,\toceanic,");
      EXPECT_EQ(notes.ReadString("IMG_SETTINGS", "REPLACE_VALUE3", ""), "oceanic, 1,1");
      EXPECT_EQ(notes.ReadString("IMG_SETTINGS", "PATH1", ""), "data\\handling.cfg");
    });
    EXPECT_EQ(GameFile("data/handling.cfg"), "OCEANIC 9\r\n") << "the game is not touched";
    const std::string readme = GameFile("mod/readme.txt");
    // Finds the section by its first line and compares exactly as many bytes as the expected
    // section spans.
    const size_t at = readme.find(c.section[0] + "\r\n");
    ASSERT_NE(at, std::string::npos) << readme;
    EXPECT_EQ(readme.substr(at, CrLf(c.section).size()), CrLf(c.section));
  }
}

} // namespace
} // namespace kindrel
