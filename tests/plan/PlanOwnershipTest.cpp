/*
 * Builds installation plans in a game folder set up by InstalledModsFixture and checks which
 * earlier mods each planned change is put down to. Plan runs PlanRun with real processes against
 * the fixture's files and expects exit code 0, printing the plan's outcome otherwise. FileOwners
 * and TextOwners flatten a plan's files, archive entries and text edits into maps keyed by path,
 * so each expectation compares in one EXPECT_EQ. The tests then look for the same ownership in
 * PlanReport's text and JSON forms, and one test runs the removal for real to confirm the disk
 * ends as the plan said.
 */
#include "tests/support/InstalledModsFixture.h"

#include "plan/PlanReport.h"
#include "plan/PlanRun.h"

#include "platform/posix/PosixProcesses.h"

#include <nlohmann/json.hpp>

namespace kindrel {
namespace {

using Titles = std::vector<std::string>;

// The plans of a fourth mod and of the middle mod's uninstaller in a folder
// with three mods stacked: whose changes each change goes on top of, and
// what the removal puts back or hands up.
class PlanOwnership : public InstalledModsFixture {
protected:
  // Returns the plan even when the run fails, so the test goes on comparing; only the game folder
  // is set, so every other option keeps its default.
  InstallPlan Plan(const std::string &program) {
    InstallPlan plan;
    UnattendedRun::Options options;
    options.gameDir = dir.PathOf("game");
    PosixProcesses processes;
    EXPECT_EQ(PlanRun(files, processes, Settings{}).Execute(program, options, plan), 0)
        << plan.outcome;
    return plan;
  }

  // Archive entries are keyed as "ARCHIVE: ENTRY" so they sit beside whole files in one map; a
  // later item with the same key overwrites an earlier one.
  static std::map<std::string, Titles> FileOwners(const InstallPlan &plan) {
    std::map<std::string, Titles> owners;
    for (const auto &file : plan.files)
      owners[file.path] = file.changedBy;
    for (const auto &archive : plan.archives)
      for (const auto &entry : archive.entries)
        owners[archive.path + ": " + entry.name] = entry.changedBy;
    return owners;
  }

  // Per text file its owners, then a line per edit that lies on other
  // mods' lines: "NAME: TITLE, TITLE".
  static std::map<std::string, std::vector<std::string>> TextOwners(const InstallPlan &plan) {
    // Joins titles with ", " and no trailing separator; an empty list gives an empty string.
    const auto joined = [](const Titles &titles) {
      std::string out;
      for (const auto &title : titles)
        out += (out.empty() ? "" : ", ") + title;
      return out;
    };
    std::map<std::string, std::vector<std::string>> owners;
    for (const auto &text : plan.texts) {
      // operator[] creates the row list, so a text file with no owners still appears, with an
      // empty string as its first row.
      auto &rows = owners[text.path];
      rows.push_back(joined(text.changedBy));
      for (const auto &lines : text.lines)
        rows.push_back(lines.name + ": " + joined(lines.changedBy));
    }
    return owners;
  }

  // Finds a text file by path in the JSON report; when none matches it records a failure and
  // returns a static null value, which keeps the returned reference valid.
  static const nlohmann::json &Text(const nlohmann::json &plan, const std::string &path) {
    for (const auto &text : plan["text_files"])
      if (text["path"] == path)
        return text;
    static const nlohmann::json none;
    ADD_FAILURE() << path << " is not among the text files";
    return none;
  }
};

// Installer "d" goes onto the three installed mods: items earlier mods changed list those mods,
// and items nobody changed list none.
TEST_F(PlanOwnership, AFourthModGoesOnTopOfTheModsThatChangedTheSame) {
  const InstallPlan plan = Plan(Installer("d"));
  EXPECT_EQ(FileOwners(plan),
            (std::map<std::string, Titles>{{"data/a.dat", {"Mod A", "Mod B"}},
                                           {"data/d.txt", {}},
                                           {"data/handling.cfg", {}},
                                           {"models/gta3.img: oceanic.dff", {"Mod A", "Mod C"}}}));
  // A text file replaced whole belongs to the mods that replaced it; an
  // edited one to those whose lines the edit lies on.
  EXPECT_EQ(TextOwners(plan),
            (std::map<std::string, std::vector<std::string>>{
                {"data/a.dat", {"Mod A, Mod B"}},
                {"data/handling.cfg",
                 {"Mod A, Mod B", "data/handling.cfg line OCEANIC 1400 D: Mod A, Mod B"}}}));
  // An installer's plan lists nothing as this mod's own changes to put back or hand up; the second
  // test fills that list from an uninstaller.
  EXPECT_TRUE(plan.modChanges.empty());

  // find checks that the three owned items appear together, in this order, anywhere in the text
  // report.
  EXPECT_NE(PlanReport::Text(plan).find(
                "\nChanged before by installed mods:\n"
                "  data/a.dat: changed by \"Mod A\", \"Mod B\"; this mod goes on top of it\n"
                "  models/gta3.img: oceanic.dff: changed by \"Mod A\", \"Mod C\"; this mod goes "
                "on top of it\n"
                "  data/handling.cfg line OCEANIC 1400 D: changed by \"Mod A\", \"Mod B\"; this "
                "mod goes on top of it\n"),
            std::string::npos)
      << PlanReport::Text(plan);
  const auto json = nlohmann::json::parse(PlanReport::Json(plan));
  for (const auto &file : json["files"]) {
    // Every file except data/a.dat must carry an empty changed_by array in the JSON, matching
    // FileOwners above.
    const Titles expected = file["path"] == "data/a.dat" ? Titles{"Mod A", "Mod B"} : Titles{};
    EXPECT_EQ(file["changed_by"], expected) << file;
  }
  // FileOwners above shows a single archive entry, oceanic.dff, so the first entry of the first
  // archive is the one to check.
  EXPECT_EQ(json["archives"][0]["entries"][0]["changed_by"], (Titles{"Mod A", "Mod C"}));
  // A text file replaced whole has no line rows, so lines is an empty array rather than being
  // absent.
  EXPECT_EQ(Text(json, "data/a.dat")["lines"], nlohmann::json::array());
  EXPECT_EQ(Text(json, "data/handling.cfg")["changed_by"], (Titles{"Mod A", "Mod B"}));
  EXPECT_EQ(Text(json, "data/handling.cfg")["lines"],
            nlohmann::json::parse(R"([{"name": "data/handling.cfg line OCEANIC 1400 D",
                                       "changed_by": ["Mod A", "Mod B"]}])"));
  EXPECT_EQ(json["mod_changes"], nlohmann::json::array());
}

// Removing B: data/a.dat and the handling line go back to what A made, since no later mod changed
// them; data/b.dat was changed by C since, so it is handed up to C instead of put back.
TEST_F(PlanOwnership, TheMiddleModsRemovalPutsBackWhatNoLaterModChangedAndHandsUpTheRest) {
  const InstallPlan plan = Plan(UninstallerOf("b"));
  EXPECT_FALSE(plan.installer);
  std::vector<std::string> changes;
  for (const auto &change : plan.modChanges)
    changes.push_back(change.kind + " " + change.name + " -> " + change.handedUpTo);
  EXPECT_EQ(changes, (std::vector<std::string>{
                         "file data/a.dat -> ",
                         "file data/b.dat -> Mod C",
                         "lines data/handling.cfg line OCEANIC 1200 B -> ",
                     }));
  // What comes back is what the mod below it made; what goes up stays.
  EXPECT_EQ(FileOwners(plan),
            (std::map<std::string, Titles>{{"data/a.dat", {"Mod A"}}, {"data/handling.cfg", {}}}));
  EXPECT_EQ(TextOwners(plan),
            (std::map<std::string, std::vector<std::string>>{
                {"data/a.dat", {"Mod A"}},
                {"data/handling.cfg", {"Mod A", "data/handling.cfg line OCEANIC 1200 B: Mod A"}}}));

  const std::string text = PlanReport::Text(plan);
  EXPECT_NE(text.find("\nThis mod's changes:\n"
                      "  puts back   data/a.dat\n"
                      "  hands up    data/b.dat to \"Mod C\", which changed it since\n"
                      "  puts back   data/handling.cfg line OCEANIC 1200 B\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  data/a.dat: changed by \"Mod A\" before this mod; that comes back\n"),
            std::string::npos)
      << text;
  const auto json = nlohmann::json::parse(PlanReport::Json(plan));
  EXPECT_EQ(json["mod_changes"], nlohmann::json::parse(R"([
    {"kind": "file", "name": "data/a.dat", "handed_up_to": null},
    {"kind": "file", "name": "data/b.dat", "handed_up_to": "Mod C"},
    {"kind": "lines", "name": "data/handling.cfg line OCEANIC 1200 B", "handed_up_to": null}])"));

  // The removal itself does what the plan said.
  ASSERT_EQ(Run(UninstallerOf("b")), 0);
  // After the real removal the disk agrees with the plan: a.dat holds A's bytes, b.dat keeps C's,
  // and A's handling line is back between CRLF line ends.
  EXPECT_EQ(dir.ReadFile("game/data/a.dat"), "a of A");
  EXPECT_EQ(dir.ReadFile("game/data/b.dat"), "b of C");
  EXPECT_NE(dir.ReadFile("game/data/handling.cfg").find("\r\nOCEANIC 1100 A\r\n"),
            std::string::npos);
}

// A freshly written game with no earlier installs: no file gets owners, the JSON's changed_by
// arrays stay empty, and the text report has no "Changed before" section.
TEST_F(PlanOwnership, InAFolderWithoutLedgerNothingWasChangedBefore) {
  WriteGame({{"gta_sa.exe", "exe"},
             {"data\\a.dat", "a of the game"},
             {"data\\handling.cfg", "OCEANIC 1 0\r\n"}});
  const InstallPlan plan = Plan(Installer("b"));
  // Keeps the loop below from passing with nothing to check.
  ASSERT_FALSE(plan.files.empty());
  for (const auto &[path, owners] : FileOwners(plan))
    EXPECT_EQ(owners, Titles{}) << path;
  const auto json = nlohmann::json::parse(PlanReport::Json(plan));
  EXPECT_EQ(json["files"][0]["changed_by"], nlohmann::json::array());
  EXPECT_EQ(PlanReport::Text(plan).find("Changed before"), std::string::npos);
}

} // namespace
} // namespace kindrel
