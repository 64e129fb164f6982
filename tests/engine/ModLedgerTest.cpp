/*
 * ModLedger keeps the list of installed mods as a text file in the game's own folder. The tests
 * save a ledger and load it into a new object. They check that the file is deleted when its last
 * mod is forgotten, and that damaged texts load as nothing. Each test starts from a fresh
 * temporary game folder with the own folder already made, and Game() passes its path with a
 * trailing slash.
 */
#include "engine/ModLedger.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

class ModLedgerTest : public testing::Test {
protected:
  void SetUp() override { dir.MakeFolder("game/Fennwick"); }
  std::string Game() const { return dir.PathOf("game") + "/"; }

  TempDir dir;
  PosixFileSystem files;
};

TEST_F(ModLedgerTest, WhatIsSavedIsWhatTheNextRunLoads) {
  ModLedger ledger(files, Game());
  // With no file yet the state is Missing, kept apart from Damaged.
  EXPECT_EQ(ledger.Load(), ModLedger::State::Missing);
  // Names from installers' file names may hold what the lines are made of.
  ModLedger::Mod &a = ledger.Add("Uninstall a\tb%41.run", "", "0011");
  a.handed.push_back({1706364, "kindrel-3.undo"});
  // Extra is a marker value that stands in place of a position, and it must survive the round
  // trip.
  a.handed.push_back({ModLedger::Handed::Extra, "kindrel-4.undo"});
  ModLedger::Mod &b = ledger.Add("Uninstall c.run.rollback", "Uninstall c.run", "ff\n");
  b.removing = true;
  ledger.Gone.push_back("Uninstall d.run");
  // Kept so that after the reload a check can show the counter behind new names was saved too.
  const std::string fresh = ledger.NewFileName("undo");
  ASSERT_TRUE(ledger.Save());

  ModLedger again(files, Game());
  ASSERT_EQ(again.Load(), ModLedger::State::Loaded);
  ASSERT_EQ(again.Mods().size(), 2u);
  const ModLedger::Mod &a2 = again.Mods()[0];
  EXPECT_EQ(a2.file, "Uninstall a\tb%41.run");
  EXPECT_EQ(a2.identity, "0011");
  EXPECT_FALSE(a2.removing);
  ASSERT_EQ(a2.handed.size(), 2u);
  EXPECT_EQ(a2.handed[0].at, 1706364);
  EXPECT_EQ(a2.handed[0].file, "kindrel-3.undo");
  EXPECT_EQ(a2.handed[1].at, ModLedger::Handed::Extra);
  const ModLedger::Mod &b2 = again.Mods()[1];
  EXPECT_EQ(b2.home, "Uninstall c.run");
  EXPECT_EQ(b2.identity, "ff\n");
  EXPECT_TRUE(b2.removing);
  // Ids grow with each Add.
  EXPECT_LT(a2.id, b2.id) << "install order";
  EXPECT_TRUE(again.IsGone("Uninstall d.run"));
  EXPECT_EQ(again.Find("Uninstall c.run.rollback"), &again.Mods()[1]);
  EXPECT_NE(again.NewFileName("undo"), fresh) << "names are never given twice";
}

TEST_F(ModLedgerTest, AnEmptyLedgerIsDeletedSoTheFolderCanGo) {
  ModLedger ledger(files, Game());
  const uint64_t id = ledger.Add("Uninstall a.run", "", "1").id;
  ASSERT_TRUE(ledger.Save());
  EXPECT_TRUE(dir.Exists("game/Fennwick/kindrel.ledger"));
  dir.WriteFile("game/Fennwick/kindrel-9.undo", "handed");
  ledger.Mods()[0].handed.push_back({10, "kindrel-9.undo"});
  // Forgetting the only mod leaves an empty ledger. It is deleted rather than saved, together with
  // the files handed to that mod, and no .new file is left behind.
  ASSERT_TRUE(ledger.Forget(id));
  EXPECT_FALSE(dir.Exists("game/Fennwick/kindrel.ledger"));
  EXPECT_FALSE(dir.Exists("game/Fennwick/kindrel-9.undo")) << "what was handed to it goes too";
  EXPECT_FALSE(dir.Exists("game/Fennwick/kindrel.ledger.new"));
}

TEST_F(ModLedgerTest, ADamagedLedgerLoadsAsNothing) {
  ModLedger ledger(files, Game());
  ledger.Add("Uninstall a.run", "", "1");
  ASSERT_TRUE(ledger.Save());
  const std::string whole = dir.ReadFile("game/Fennwick/kindrel.ledger");
  // The texts are: the end line cut off, another format number in the first line, a mod id that is
  // not a number, a handed line for a mod that does not exist, and a percent escape missing its
  // second digit.
  const std::string damaged[] = {
      whole.substr(0, whole.size() - 4),                         // cut before its end line
      "kindrel ledger 2\n" + whole.substr(whole.find('\n') + 1), // another format
      whole.substr(0, whole.find("mod\t")) + "mod\tx\tUninstall a.run\t\t1\tinstalled\nend\n",
      whole.substr(0, whole.find("mod\t")) + "handed\t7\t0\tkindrel-1.undo\nend\n", // no mod 7
      whole.substr(0, whole.find("mod\t")) + "mod\t1\tbad%4\t\t1\tinstalled\nend\n",
  };
  for (const std::string &text : damaged) {
    dir.WriteFile("game/Fennwick/kindrel.ledger", text);
    ModLedger again(files, Game());
    // Any fault discards every mod, not only those after the fault.
    EXPECT_EQ(again.Load(), ModLedger::State::Damaged) << text;
    EXPECT_TRUE(again.Mods().empty()) << text;
  }
  // The first save makes the file empty before it puts the ledger in its
  // place: a crash in between leaves nothing to lose.
  dir.WriteFile("game/Fennwick/kindrel.ledger", "");
  ModLedger empty(files, Game());
  // An empty file is Loaded with no mods, not Damaged.
  EXPECT_EQ(empty.Load(), ModLedger::State::Loaded);
  EXPECT_TRUE(empty.Mods().empty());
}

} // namespace
} // namespace kindrel
