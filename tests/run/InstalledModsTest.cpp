/*
 * Checks InstalledMods, which reads the game folder's ledger and each listed mod's uninstaller
 * into a list of mods in ledger order. Each mod carries its changes, and each change may point to
 * a later mod that covered it. The expectations rest on the fixture folder holding mods A, B and C
 * in that order, which the first test checks. Beneath and Find answer queries on that list. The
 * ledger's state is reported as Loaded, Damaged or Missing.
 */
#include "tests/support/InstalledModsFixture.h"

#include "run/InstalledMods.h"

#include <filesystem>
#include <map>

namespace kindrel {
namespace {

// name -> "KIND" or "KIND, covered by TITLE".
using View = std::map<std::string, std::string>;

class InstalledModsView : public InstalledModsFixture {
protected:
  // The expected ledger state defaults to Loaded. Enums are compared as ints.
  InstalledMods Read(ModLedger::State expected = ModLedger::State::Loaded) {
    InstalledMods mods(files, dialogs, GamePath());
    EXPECT_EQ(int(mods.Read()), int(expected));
    return mods;
  }

  // Turns one mod's changes into a map from change name to kind, adding the covering mod's title
  // if there is one. coveredBy is an index into Mods().
  static View ViewOf(const InstalledMods &mods, size_t index) {
    static const std::map<UndoResource::Kind, std::string> kinds = {
        {UndoResource::Kind::File, "file"},
        {UndoResource::Kind::Entry, "entry"},
        {UndoResource::Kind::Lines, "lines"}};
    View view;
    for (const InstalledMods::Change &change : mods.Mods()[index].changes) {
      std::string &seen = view[change.name];
      // A name must start empty in the map, so a change listed twice fails here.
      EXPECT_EQ(seen, "") << change.name << " is listed twice";
      // at() throws for a kind missing from the table, which fails the test.
      seen = kinds.at(change.kind);
      if (change.coveredBy)
        seen += ", covered by " + mods.Mods()[*change.coveredBy].title;
    }
    return view;
  }
};

// Entries are named "archive: entry" and line changes "file line TEXT". For example, A's
// oceanic.dff entry is covered by C, and A's a.dat is covered by B.
TEST_F(InstalledModsView, EachModsChangesAndTheLaterModThatChangedThemAgain) {
  const InstalledMods mods = Read();
  ASSERT_EQ(mods.Mods().size(), 3u);
  const char *titles[] = {"Mod A", "Mod B", "Mod C"};
  const char *files[] = {"Uninstall mod-a.run", "Uninstall mod-b.run", "Uninstall mod-c.run"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mods.Mods()[i].title, titles[i]);
    EXPECT_EQ(mods.Mods()[i].file, files[i]);
    EXPECT_TRUE(mods.Mods()[i].readable);
    EXPECT_FALSE(mods.Mods()[i].removing);
  }
  EXPECT_EQ(ViewOf(mods, 0),
            (View{{"data/a.dat", "file, covered by Mod B"},
                  {"data/only-a.txt", "file"},
                  {"models/gta3.img: oceanic.dff", "entry, covered by Mod C"},
                  {"data/handling.cfg line OCEANIC 1100 A", "lines, covered by Mod B"},
                  {"data/handling.cfg line LANDSTAL 2100 A", "lines, covered by Mod C"}}));
  EXPECT_EQ(ViewOf(mods, 1), (View{{"data/a.dat", "file"},
                                   {"data/b.dat", "file, covered by Mod C"},
                                   {"data/handling.cfg line OCEANIC 1200 B", "lines"}}));
  EXPECT_EQ(ViewOf(mods, 2), (View{{"models/gta3.img: oceanic.dff", "entry"},
                                   {"models/gta3.img: stretch2.dff", "entry"},
                                   {"data/b.dat", "file"},
                                   {"data/handling.cfg line LANDSTAL 2300 C", "lines"}}));
}

TEST_F(InstalledModsView, AfterTheMiddleModsRemovalItsHandUpsStandInItsPlace) {
  // Run returns 0 when B's uninstaller finishes.
  ASSERT_EQ(Run(UninstallerOf("b")), 0);
  EXPECT_EQ(dir.ReadFile("game/data/a.dat"), "a of A");
  EXPECT_EQ(dir.ReadFile("game/data/b.dat"), "b of C");

  // Indexes shift after the removal: C is now at index 1.
  const InstalledMods mods = Read();
  ASSERT_EQ(mods.Mods().size(), 2u);
  EXPECT_EQ(mods.Mods()[0].title, "Mod A");
  EXPECT_EQ(mods.Mods()[1].title, "Mod C");
  // What Mod B covered is Mod A's own again.
  EXPECT_EQ(ViewOf(mods, 0),
            (View{{"data/a.dat", "file"},
                  {"data/only-a.txt", "file"},
                  {"models/gta3.img: oceanic.dff", "entry, covered by Mod C"},
                  {"data/handling.cfg line OCEANIC 1100 A", "lines"},
                  {"data/handling.cfg line LANDSTAL 2100 A", "lines, covered by Mod C"}}));
  // Mod C's record on data/b.dat is now the one Mod B handed up.
  EXPECT_EQ(ViewOf(mods, 1), (View{{"models/gta3.img: oceanic.dff", "entry"},
                                   {"models/gta3.img: stretch2.dff", "entry"},
                                   {"data/b.dat", "file"},
                                   {"data/handling.cfg line LANDSTAL 2300 C", "lines"}}));
}

// Beneath(change, below) gives the indexes of mods under index below whose changes the given
// change lies on. With below 1, only mod 0 can count.
TEST_F(InstalledModsView, BeneathAChangeAreTheModsWhoseChangesItGoesOnTopOf) {
  const InstalledMods mods = Read();
  // Used for entries too. An entry's key is "archive|entry", and it never matches the archive's
  // own file key.
  const auto file = [](UndoResource::Kind kind, const std::string &key) {
    UninstallerChanges::Change change;
    change.kind = kind;
    change.key = key;
    return change;
  };
  // A line change on data/handling.cfg, whose before holds the line it was found on.
  const auto lines = [](const std::string &found) {
    UninstallerChanges::Change change;
    change.kind = UndoResource::Kind::Lines;
    change.key = "data/handling.cfg";
    change.before = {found};
    change.after = {"OCEANIC 1 X\r\n"};
    return change;
  };
  struct Case {
    const char *what;
    UninstallerChanges::Change change;
    size_t below;
    std::vector<size_t> mods;
  };
  // "OCEANIC 1100 A" gives {} below 3 because B changed that line again, but {0} below 1. "OCEANIC
  // 1200 B" gives {0, 1} because B's edit lies on A's. A line no mod wrote gives {}.
  const Case cases[] = {
      {"a file two mods replaced", file(UndoResource::Kind::File, "data/a.dat"), 3, {0, 1}},
      {"only mods below count", file(UndoResource::Kind::File, "data/a.dat"), 1, {0}},
      {"an archive entry",
       file(UndoResource::Kind::Entry, "models/gta3.img|oceanic.dff"),
       3,
       {0, 2}},
      {"entries are told apart by name",
       file(UndoResource::Kind::Entry, "models/gta3.img|oceanic.txd"),
       3,
       {}},
      {"a file no mod changed", file(UndoResource::Kind::File, "data/d.txt"), 3, {}},
      {"an entry is not its archive's file",
       file(UndoResource::Kind::File, "models/gta3.img"),
       3,
       {}},
      {"lines left by the top edit, and the edit they lie on",
       lines("OCEANIC 1200 B\r\n"),
       3,
       {0, 1}},
      {"lines a later mod changed again are not shown", lines("OCEANIC 1100 A\r\n"), 3, {}},
      {"below the mod that changed them again they are", lines("OCEANIC 1100 A\r\n"), 1, {0}},
      {"another line", lines("LANDSTAL 2300 C\r\n"), 3, {0, 2}},
      {"the game's own line", lines("STRETCH 3000 0\r\n"), 3, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(mods.Beneath(c.change, c.below), c.mods) << c.what;
}

TEST_F(InstalledModsView, AListedModIsFoundByItsUninstallersPath) {
  const InstalledMods mods = Read();
  // The path is matched regardless of case and of separator (backslash, UNINSTALL). An unlisted
  // uninstaller gives nullopt.
  EXPECT_EQ(mods.Find(UninstallerOf("b")), 1u);
  EXPECT_EQ(mods.Find(GamePath() + "Fennwick\\UNINSTALL mod-c.run"), 2u);
  EXPECT_EQ(mods.Find(GamePath() + "Fennwick/Uninstall mod-d.run"), std::nullopt);
}

TEST_F(InstalledModsView, AModWhoseUninstallerIsGoneIsListedWithoutChanges) {
  // With C's uninstaller gone, C stays listed as unreadable with no changes. A's oceanic.dff then
  // has no cover.
  std::filesystem::remove(UninstallerOf("c"));
  const InstalledMods mods = Read();
  ASSERT_EQ(mods.Mods().size(), 3u);
  EXPECT_FALSE(mods.Mods()[2].readable);
  EXPECT_TRUE(mods.Mods()[2].changes.empty());
  EXPECT_EQ(ViewOf(mods, 0).at("models/gta3.img: oceanic.dff"), "entry");
}

TEST_F(InstalledModsView, NoLedgerListsNoModsAndADamagedOneIsSaidToBe) {
  // A ledger with this text reads as Damaged. With no ledger at all, the state is Missing. Both
  // list no mods.
  dir.WriteFile("game/Fennwick/kindrel.ledger", "kindrel ledger 1\nmod\tx\n");
  EXPECT_TRUE(Read(ModLedger::State::Damaged).Mods().empty());
  std::filesystem::remove(dir.PathOf("game/Fennwick/kindrel.ledger"));
  EXPECT_TRUE(Read(ModLedger::State::Missing).Mods().empty());
}

} // namespace
} // namespace kindrel
