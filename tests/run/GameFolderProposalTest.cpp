/*
 * Checks how GameFolderProposal picks a game folder and how it describes found folders. Propose
 * takes the folder last used and the found folders, and returns the chosen folder plus two flags:
 * whether the last-used folder was taken, and whether several candidates were possible. Listing
 * and Note write the found folders as text in a given language. The fixture's folders a, b and c
 * hold the program, s holds only gta-sa.exe, and gone holds nothing.
 */
#include "run/GameFolderProposal.h"

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

// Folders a, b, c hold the game (c in upper case), s holds the Steam
// program, gone held it once.
class GameFolderProposalTest : public testing::Test {
protected:
  void SetUp() override {
    dir.WriteFile("a/gta_sa.exe", "MZ");
    dir.WriteFile("b/gta_sa.exe", "MZ");
    dir.WriteFile("c/GTA_SA.EXE", "MZ");
    dir.WriteFile("s/gta-sa.exe", "MZ");
    dir.MakeFolder("gone");
  }
  // A found folder carries a trailing separator. An installable folder names gta_sa.exe, and any
  // other names gta-sa.exe, as folder s holds.
  FoundGame Game(const std::string &name, bool installable = true) const {
    return {dir.PathOf(name + "/"), installable ? "gta_sa.exe" : "gta-sa.exe", installable, 0};
  }

  TempDir dir;
  PosixFileSystem files;
};

TEST_F(GameFolderProposalTest, ProposesOnlyAFolderThatHoldsTheGame) {
  struct Case {
    const char *name;
    std::string lastUsed;
    std::vector<std::string> found; // "!name": found, not installable
    std::string folder;
    bool lastUsedTaken;
    bool ambiguous;
  } const cases[] = {
      {"the folder last used wins over newer ones", "b/", {"a", "c"}, "b/", true, false},
      {"the folder last used, program in other case, without separator", "c", {"a"}, "c", true,
       false},
      {"the folder last used lost the game: the newest found", "gone/", {"b", "a"}, "b/", false,
       true},
      {"one found, none used before", "", {"a"}, "a/", false, false},
      {"several found, none used before", "", {"c", "a", "b"}, "c/", false, true},
      {"a Steam copy is never proposed", "s/", {"!s"}, "", false, false},
      {"a found folder that lost the game since is passed over", "", {"gone", "a"}, "a/", false,
       false},
      {"nothing found", "", {}, "", false, false},
  };
  // The cases show four rules. The program is matched regardless of case (c holds GTA_SA.EXE). The
  // last-used folder is returned as given, without an added separator. With no usable last-used
  // folder, the first found folder wins. Ambiguous counts only folders that still hold the
  // program: {gone, a} yields a and is not ambiguous.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FoundGame> found;
    for (const std::string &name : c.found)
      found.push_back(name[0] == '!' ? Game(name.substr(1), false) : Game(name));
    // An empty last-used path stays empty rather than going through PathOf, which would turn it
    // into the temporary folder itself.
    const GameFolderProposal proposal = GameFolderProposal::Propose(
        files, c.lastUsed.empty() ? "" : dir.PathOf(c.lastUsed), found, "gta_sa.exe");
    EXPECT_EQ(proposal.Folder, c.folder.empty() ? "" : dir.PathOf(c.folder));
    EXPECT_EQ(proposal.LastUsed, c.lastUsedTaken);
    EXPECT_EQ(proposal.Ambiguous, c.ambiguous);
  }
}

TEST_F(GameFolderProposalTest, TheListingNotesASteamCopyInEachLanguage) {
  const std::vector<FoundGame> found{Game("a"), Game("s", false)};
  // The listing has one line per found folder. Only the Steam folder gets a tab and a note after
  // its path.
  EXPECT_EQ(GameFolderProposal::Listing(found, "EN"),
            dir.PathOf("a/") + "\n" + dir.PathOf("s/") +
                "\tholds gta-sa.exe (the Steam edition): mods for this installer need the 1.0 "
                "program gta_sa.exe\n");
  // Translations are not pinned word for word. Each must name both programs and the version, and
  // must differ from the English note.
  for (const char *language : {"RU", "DE"}) {
    const std::string note = GameFolderProposal::Note(found[1], language);
    EXPECT_NE(note.find("gta-sa.exe"), std::string::npos) << language;
    EXPECT_NE(note.find("gta_sa.exe"), std::string::npos) << language;
    EXPECT_NE(note.find("1.0"), std::string::npos) << language;
    EXPECT_NE(note, GameFolderProposal::Note(found[1], "EN")) << language;
  }
  // An installable folder has no note, in any language.
  EXPECT_EQ(GameFolderProposal::Note(found[0], "RU"), "");
}

} // namespace
} // namespace kindrel
