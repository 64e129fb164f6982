#include "RecordsFixture.h"

#include "actions/archives/ImgArchiveSA.h"
#include "records/PathHash.h"
#include "tests/support/ImgBuilder.h"

#include <filesystem>
#include <optional>

namespace kindrel {
namespace {

constexpr RootKey Machine = RootKey::LocalMachine;

class AccountHandler : public RecordsFixture {
protected:
  void SetUp() override {
    manager.OnSetAccount = [this](TVxLangSource *sender, std::string &wPath, std::string &wData) {
      records.koActionManagerSetAccount(sender, wPath, wData);
      seen = {wPath, wData};
    };
    records.DeleteProgramsFolder = [this] { programsFolders.push_back(records.AccountNumber); };
    records.MarkArchive = [this](const std::string &archive) {
      return ImgArchiveSA::WriteMetka(files, archive);
    };
    records.OnNote = [this](const std::string &text) { notes.push_back(text); };
  }

  // A game folder with its main archive and an uninstaller of an earlier
  // install; recorded as account `account`.
  std::string Game(const std::string &name, int account, bool archive = true) {
    const std::string folder = dir.PathOf(name) + "\\";
    if (archive)
      dir.WriteFile(name + "/models/gta3.img", ImgBuilder::SA({{"landstal.dff", "model"}}));
    dir.WriteFile(name + "/Fennwick/Uninstall old.run", "uninstaller");
    registry.WriteString(Machine, FolderKey(folder), "install", folder);
    registry.WriteInteger(Machine, FolderKey(folder), "AccountNum", account);
    registry.WriteString(Machine, FolderKey(folder) + "\\5", "ID", "5");
    return folder;
  }

  std::pair<std::string, std::string> seen;
  std::vector<int> programsFolders;
  std::vector<std::string> notes;
};

TEST_F(AccountHandler, AFolderMarkedNowLosesItsStaleRecordsAndOthersKeepTheirs) {
  const std::string fresh = Game("fresh", 2);
  const std::string other = Game("other", 1);
  const std::string archive = dir.ReadFile("fresh/models/gta3.img");

  manager.GamePath(fresh);
  EXPECT_NE(dir.ReadFile("fresh/models/gta3.img"), archive) << "the marker was added";
  EXPECT_FALSE(registry.KeyExists(Machine, FolderKey(fresh)));
  EXPECT_TRUE(registry.KeyExists(Machine, FolderKey(other) + "\\5"));
  EXPECT_TRUE(dir.Exists("other/Fennwick/Uninstall old.run"));
  EXPECT_EQ(seen,
            (std::pair<std::string, std::string>{"name", "SOFTWARE\\Fennwick\\GTA San Andreas\\" +
                                                             PathHash(fresh) + "\\models"}));

  // An archive without the marker may as well come from a backup: the
  // uninstallers, the one way back to the original files, stay, and so do
  // the launchers that start them; the user is told.
  EXPECT_EQ(dir.ReadFile("fresh/Fennwick/Uninstall old.run"), "uninstaller");
  EXPECT_TRUE(shell.deleted.empty());
  EXPECT_TRUE(programsFolders.empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], fresh + "models\\gta3.img lacks the program's marker: the folder's records "
                              "were dropped, its Fennwick folder and uninstallers are kept");

  // Marked once, the folder is known from then on: its new records stay.
  Game("fresh", 3, false);
  const std::string marked = dir.ReadFile("fresh/models/gta3.img");
  manager.GamePath("");
  manager.GamePath(fresh);
  EXPECT_EQ(dir.ReadFile("fresh/models/gta3.img"), marked);
  EXPECT_TRUE(registry.KeyExists(Machine, FolderKey(fresh) + "\\5"));
  EXPECT_TRUE(dir.Exists("fresh/Fennwick/Uninstall old.run"));
  EXPECT_TRUE(programsFolders.empty());
  EXPECT_EQ(notes.size(), 1u) << "a marked folder is not told of again";
}

TEST_F(AccountHandler, OnlyAFolderRecordedWithAnAccountLosesAStartMenuFolder) {
  struct Case {
    const char *name;
    std::optional<int> account; // the folder's "AccountNum"; none: never recorded
    bool keyOnly;               // recorded, but without "AccountNum"
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"second", 2, false, {2}},
      {"never recorded", std::nullopt, false, {}},
      {"without account", std::nullopt, true, {}},
      {"account zero", 0, false, {}},
  };
  // An earlier folder's account must not be taken for the fresh folder's.
  // Without a Fennwick folder its launchers start nothing and go.
  const std::string known = Game("known", 1);
  std::filesystem::remove_all(dir.PathOf("known/Fennwick"));
  manager.GamePath(known);
  ASSERT_EQ(programsFolders, std::vector<int>{1});
  EXPECT_TRUE(notes.empty());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    programsFolders.clear();
    const std::string folder = dir.PathOf(c.name) + "\\";
    dir.WriteFile(std::string(c.name) + "/models/gta3.img",
                  ImgBuilder::SA({{"landstal.dff", "model"}}));
    if (c.keyOnly)
      registry.WriteString(Machine, FolderKey(folder), "install", folder);
    if (c.account)
      registry.WriteInteger(Machine, FolderKey(folder), "AccountNum", *c.account);
    manager.GamePath(folder);
    EXPECT_EQ(programsFolders, c.expected);
  }
}

TEST_F(AccountHandler, AFolderWithoutAnArchiveIsLeftAlone) {
  const std::string folder = Game("manual", 1, false);
  manager.GamePath(folder);
  EXPECT_TRUE(registry.KeyExists(Machine, FolderKey(folder) + "\\5"));
  EXPECT_TRUE(dir.Exists("manual/Fennwick/Uninstall old.run"));
  EXPECT_FALSE(dir.Exists("manual/models/gta3.img"));
  EXPECT_TRUE(programsFolders.empty());
  EXPECT_EQ(seen.second, "SOFTWARE\\Fennwick\\GTA San Andreas\\" + PathHash(folder) + "\\models");
}

} // namespace
} // namespace kindrel
