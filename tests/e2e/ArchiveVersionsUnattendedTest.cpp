/*
 * End-to-end tests that pack mods with the real packing program and install them unattended into
 * sample game folders. They then check the game's entry archives with a separate reader and with
 * the packer's img-list command. Each test snapshots the game folder first, then installs,
 * uninstalls or lets an install fail. Finally it requires the folder to match the snapshot byte
 * for byte, leaving out the installer's own Fennwick folder. The order matters: SampleGame sets
 * the game id that Pack writes into the manifest, and Pack must run before Install.
 */
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "engine/Settings.h"

#include "platform/posix/PosixRegistry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ImgBuilder.h"
#include "tests/support/ImgEncryption.h"
#include "tests/support/ImgReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

// Mods for the archives of each game version, packed with the real tool and
// run as a user would: the program hands each archive to the code of the
// version its file shows.
class ArchiveVersionsUnattended : public testing::Test {
protected:
  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    // Every child gets a registry file inside the temporary folder, so settings written by a test
    // reach the installer without touching the machine. LANG=C keeps the messages the tests search
    // for in one language.
    ChildProcess child = ChildProcess::Run(
        argv, {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")}, {"LANG", "C"}});
    // On a wrong exit code the test records a failure with the output, but the child is still
    // returned so the test can go on checking.
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  // The sample folder holds its own game's program only; the mods packed
  // after it are made for that game.
  void SampleGame(const std::string &game) {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game"), "--game", game}, 0);
    // The mapping is vc to 1 and iv to 3, and any other name to 2. The refusal test relies on the
    // same ids.
    idGame = game == "vc" ? 1 : game == "iv" ? 3 : 2;
  }

  // Packs mod/manifest.json with the given steps into NAME.run.
  std::string Pack(const std::string &steps, const std::string &name = "mod") {
    // The steps text is spliced into the manifest unchanged, so it must be a JSON array. id_game
    // comes from idGame as it is at the moment of packing.
    dir.WriteFile("mod/manifest.json",
                  R"({"info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": )" +
                      std::to_string(idGame) +
                      R"(, "default_path": "", "publish": 1, "title": "Archive mod"}],
                      "steps": )" +
                      steps + "}");
    // Separate names let two mods live side by side. The tests later run each mod's uninstaller as
    // "Fennwick/Uninstall NAME.run" in the game folder.
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
         dir.PathOf(name + ".run")},
        0);
    return dir.PathOf(name + ".run");
  }

  ChildProcess Install(const std::string &installer, int expectedExit) {
    return Run({installer, "--unattended", "--game-dir", dir.PathOf("game")}, expectedExit);
  }

  Files GameFiles() const {
    Files files = dir.Snapshot("game");
    // The installer's own folder is left out, so snapshots compare game content only; whether that
    // folder exists is checked separately.
    std::erase_if(files, [](const auto &entry) { return entry.first.starts_with("Fennwick/"); });
    return files;
  }

  // Stops at the first path that is missing, differs or is new, and names it. For data that
  // differs only the two sizes are printed.
  static testing::AssertionResult SameFiles(const Files &actual, const Files &expected) {
    for (const auto &[path, bytes] : expected) {
      const auto found = actual.find(path);
      if (found == actual.end())
        return testing::AssertionFailure() << path << " is missing";
      if (found->second != bytes)
        return testing::AssertionFailure() << path << " differs: " << found->second.size()
                                           << " bytes instead of " << bytes.size();
    }
    for (const auto &[path, bytes] : actual)
      if (!expected.count(path))
        return testing::AssertionFailure() << path << " is new";
    return testing::AssertionSuccess();
  }

  static std::string Data(char tag, size_t size) {
    std::string data(size, tag);
    // Every 97th byte becomes a digit, so the data is not all one byte. With a size of 100, bytes
    // 0 and 97 become '0' and '7'.
    for (size_t i = 0; i < size; i += 97)
      data[i] = char('0' + i % 10);
    return data;
  }

  TempDir dir;
  // Stays 2 until SampleGame sets it. The refusal test sets it by hand to pack for a game the
  // folder does not hold.
  int idGame = 2;
};

// The Vice City sample's models/gta3.img holds landstal.dff (1 sector, from
// sector 0), landstal.txd (2), admiral.dff (1), admiral.txd (2); its
// directory is models/gta3.dir.
TEST_F(ArchiveVersionsUnattended, AViceCityArchivePairInstallsAndUninstallsByteForByte) {
  // The sample's entries take 1 + 2 + 1 + 2 = 6 sectors, so anything appended starts at sector 6
  // or later.
  SampleGame("vc");
  const Files before = GameFiles();
  dir.WriteFile("mod/flame.ifp", Data('f', 100));
  dir.WriteFile("mod/landstal.dff", Data('l', 2000));
  dir.WriteFile("mod/admiral.dff", Data('a', 3000));
  const std::string installer = Pack(R"([
    {"id": "N3", "items": [
      {"archive": "models/gta3.img", "entry": "flame.ifp", "source": "flame.ifp"},
      {"archive": "models/gta3.img", "entry": "landstal.dff", "source": "landstal.dff"},
      {"archive": "models/gta3.img", "entry": "admiral.dff", "source": "admiral.dff"}]},
    {"id": "N4", "items": [{"archive": "models/gta3.img", "entry": "landstal.txd"}]}])");

  // The plan output has to name every entry the steps touch, including the one that is only
  // removed.
  const auto plan = Run({installer, "--plan", "--game-dir", dir.PathOf("game")}, 0);
  for (const char *line : {"flame.ifp", "landstal.dff", "admiral.dff", "landstal.txd"})
    EXPECT_NE(plan.out.find(line), std::string::npos) << line << "\n" << plan.out;

  const auto installed = Install(installer, 0);
  EXPECT_EQ(installed.out, "Installation successfully completed! Enjoy the game!\n");
  const std::string img = dir.ReadFile("game/models/gta3.img");
  EXPECT_NE(img.substr(0, 4), "VER2") << "no San Andreas header in a Vice City file";
  const ImgReader::Archive archive = ImgReader::ReadVC(img, dir.ReadFile("game/models/gta3.dir"));
  EXPECT_TRUE(archive.problems.empty()) << testing::PrintToString(archive.problems);
  // landstal.txd is gone, and the new flame.ifp is listed after the entries that were already
  // there.
  EXPECT_EQ(archive.Names(),
            (std::vector<std::string>{"landstal.dff", "admiral.dff", "admiral.txd", "flame.ifp"}));
  const auto padded = [](std::string data) {
    // Entries fill whole 2048-byte sectors padded with zeros: 100 bytes read back as 2048, and
    // 3000 bytes as 4096.
    data.resize((data.size() + 2047) / 2048 * 2048, '\0');
    return data;
  };
  EXPECT_EQ(archive.Find("flame.ifp")->data, padded(Data('f', 100)));
  EXPECT_EQ(archive.Find("landstal.dff")->data, padded(Data('l', 2000)));
  // 2000 bytes still fit the entry's single sector, so the entry keeps offset 0.
  EXPECT_EQ(archive.Find("landstal.dff")->offset, 0u) << "same size: replaced in place";
  EXPECT_EQ(archive.Find("admiral.dff")->data, padded(Data('a', 3000)));
  // 3000 bytes need 2 sectors but the entry held 1, so the data is placed at or after the end of
  // the original 6 sectors.
  EXPECT_GE(archive.Find("admiral.dff")->offset, 6u) << "larger than its slot: moved to the end";

  const auto listed =
      Run({KINDREL_PACK_PROGRAM, "img-list", dir.PathOf("game/models/gta3.img")}, 0);
  // The packer's own listing has to agree with the reader about the kind of archive and the number
  // of entries.
  EXPECT_NE(listed.out.find("Vice City archive, 4 entries"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("flame.ifp"), std::string::npos) << listed.out;

  // Running the uninstaller that the install left behind must restore the snapshot exactly.
  Run({dir.PathOf("game/Fennwick/Uninstall mod.run"), "--unattended"}, 0);
  EXPECT_TRUE(SameFiles(GameFiles(), before));
}

// Two Vice City mods over the same archive pair, each removed in either
// order: the entries of the one left show until it goes too, and the pair
// comes back byte for byte.
TEST_F(ArchiveVersionsUnattended, TwoViceCityModsOnOneArchivePairComeOffInEitherOrder) {
  // Both mods replace landstal.dff. Only A adds flame.ifp and removes admiral.txd, and only B
  // replaces admiral.dff, so every entry shows which mod is on top.
  dir.WriteFile("mod/a-landstal.dff", Data('a', 2000));
  dir.WriteFile("mod/a-flame.ifp", Data('f', 100));
  dir.WriteFile("mod/b-landstal.dff", Data('b', 5000));
  dir.WriteFile("mod/b-admiral.dff", Data('m', 1500));
  const std::string modA = R"([
    {"id": "N3", "items": [
      {"archive": "models/gta3.img", "entry": "landstal.dff", "source": "a-landstal.dff"},
      {"archive": "models/gta3.img", "entry": "flame.ifp", "source": "a-flame.ifp"}]},
    {"id": "N4", "items": [{"archive": "models/gta3.img", "entry": "admiral.txd"}]}])";
  const std::string modB = R"([
    {"id": "N3", "items": [
      {"archive": "models/gta3.img", "entry": "landstal.dff", "source": "b-landstal.dff"},
      {"archive": "models/gta3.img", "entry": "admiral.dff", "source": "b-admiral.dff"}]}])";
  const auto padded = [](std::string data) {
    data.resize((data.size() + 2047) / 2048 * 2048, '\0');
    return data;
  };
  const auto archive = [&] {
    return ImgReader::ReadVC(dir.ReadFile("game/models/gta3.img"),
                             dir.ReadFile("game/models/gta3.dir"));
  };
  // A missing entry gives "(none)", so a failed comparison shows that the entry is absent instead
  // of dereferencing null.
  const auto data = [](const ImgReader::Archive &pair, const char *name) {
    const auto *entry = pair.Find(name);
    return entry ? entry->data : std::string("(none)");
  };
  // Each pass unpacks a fresh sample into the same folder and packs both mods again, so the second
  // pass starts from the same state as the first.
  for (const bool lastFirst : {false, true}) {
    SCOPED_TRACE(lastFirst ? "B, installed last, removed first" : "A removed first");
    SampleGame("vc");
    // Guards that the folder holds only the vc sample's program before the pass begins.
    ASSERT_FALSE(dir.Exists("game/gta_sa.exe"));
    const Files before = GameFiles();
    const ImgReader::Archive original = archive();
    ASSERT_TRUE(original.problems.empty()) << testing::PrintToString(original.problems);
    Install(Pack(modA, "a"), 0);
    Install(Pack(modB, "b"), 0);
    ImgReader::Archive both = archive();
    EXPECT_TRUE(both.problems.empty()) << testing::PrintToString(both.problems);
    // With B installed last, B's version of landstal.dff shows, while A's flame.ifp and its
    // removal of admiral.txd remain.
    EXPECT_EQ(data(both, "landstal.dff"), padded(Data('b', 5000))) << "the last installed shows";
    EXPECT_EQ(data(both, "admiral.dff"), padded(Data('m', 1500)));
    EXPECT_EQ(data(both, "flame.ifp"), padded(Data('f', 100)));
    EXPECT_EQ(both.Find("admiral.txd"), nullptr);

    Run({dir.PathOf(lastFirst ? "game/Fennwick/Uninstall b.run" : "game/Fennwick/Uninstall a.run"),
         "--unattended"},
        0);
    const ImgReader::Archive left = archive();
    EXPECT_TRUE(left.problems.empty()) << testing::PrintToString(left.problems);
    // When B goes first, A's landstal.dff comes back and admiral.dff returns to the sample's data,
    // since A never changed it. A's addition and removal stay in place.
    if (lastFirst) {
      EXPECT_EQ(data(left, "landstal.dff"), padded(Data('a', 2000))) << "A's shows again";
      EXPECT_EQ(data(left, "admiral.dff"), data(original, "admiral.dff"));
      EXPECT_EQ(data(left, "flame.ifp"), padded(Data('f', 100)));
      EXPECT_EQ(left.Find("admiral.txd"), nullptr);
    } else {
      // When A goes first, B's entries stay, A's added entry is gone, and the admiral.txd that A
      // removed comes back from the original.
      EXPECT_EQ(data(left, "landstal.dff"), padded(Data('b', 5000))) << "B's stays on top";
      EXPECT_EQ(data(left, "admiral.dff"), padded(Data('m', 1500)));
      EXPECT_EQ(left.Find("flame.ifp"), nullptr);
      EXPECT_EQ(data(left, "admiral.txd"), data(original, "admiral.txd"));
    }
    EXPECT_NE(dir.ReadFile("game/models/gta3.img").substr(0, 4), "VER2");

    Run({dir.PathOf(lastFirst ? "game/Fennwick/Uninstall a.run" : "game/Fennwick/Uninstall b.run"),
         "--unattended"},
        0);
    EXPECT_TRUE(SameFiles(GameFiles(), before));
    // Once the last mod is uninstalled, the installer's folder is removed as well.
    EXPECT_FALSE(dir.Exists("game/Fennwick"));
  }
}

// A mod for another game is refused by a Vice City folder, in the words of
// that game, and the folder is left as it was.
TEST_F(ArchiveVersionsUnattended, AViceCityFolderRefusesAModForAnotherGame) {
  SampleGame("vc");
  const Files before = GameFiles();
  dir.WriteFile("mod/flame.ifp", Data('f', 100));
  const std::string steps = R"([{"id": "N3", "items": [
      {"archive": "models/gta3.img", "entry": "flame.ifp", "source": "flame.ifp"}]}])";
  // The folder is vc while the manifest names game 2 or 3. Each refusal has to quote the other
  // game in its own words.
  for (const auto &[id, text] : {std::pair{2, "does not contain GTA San Andreas!"},
                                 std::pair{3, "does not contain GTA IV!"}}) {
    SCOPED_TRACE(id);
    idGame = id;
    // A refusal exits with 2, which tells it apart from the exit code 1 of a failed install.
    const auto refused = Install(Pack(steps), 2);
    EXPECT_NE(refused.err.find(text), std::string::npos) << refused.err;
    EXPECT_TRUE(SameFiles(GameFiles(), before));
    EXPECT_FALSE(dir.Exists("game/Fennwick"));
  }
}

// A file that shows no archive version is a damaged archive: the install is
// rolled back, a Vice City archive changed by an earlier step included, and
// the error names the file. Nothing of any version is written into it.
TEST_F(ArchiveVersionsUnattended, AFileOfNoArchiveVersionIsRefusedAndTheInstallRolledBack) {
  // A fixed seed gives the same noise on every run, and each byte is taken from bits 16 to 23 of
  // the state.
  std::string noise(3 * 2048, '\0');
  uint32_t state = 12345;
  for (char &c : noise) {
    state = state * 1103515245u + 12345u;
    c = char(state >> 16);
  }
  ASSERT_NE(noise.substr(0, 4), "VER2");
  // Reads bytes 16 and 17 as a little-endian 16-bit value and makes sure the noise does not happen
  // to hold 16 there.
  ASSERT_NE(uint8_t(noise[16]) | uint8_t(noise[17]) << 8, 16) << "no encrypted IV look-alike";
  // Twelve bytes that begin with the 32-bit value the iv test requires an encrypted archive not to
  // begin with, and nothing more.
  std::string truncatedIV(12, '\0');
  ImgBuilder::PutU32(truncatedIV, 0, 0xA94E2A52);
  // Every case expects the same code in the error message, whatever kind of damage the file has.
  const struct Case {
    const char *name;
    std::string bytes;
    const char *says;
  } cases[] = {
      // A Vice City data file whose .dir is not beside it, as real ones
      // often have their first sector unused.
      {"lone.img", std::string(2048, '\0') + Data('v', 2048), "1392"},
      {"lone2.img", Data('d', 4096), "1392"},
      {"noise.img", noise, "1392"},
      {"short.img", truncatedIV, "1392"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SampleGame("vc");
    // The damaged file is written before the snapshot, so the rollback has to leave it exactly as
    // it was.
    dir.WriteFile(std::string("game/models/") + c.name, c.bytes);
    const Files before = GameFiles();
    dir.WriteFile("mod/flame.ifp", Data('f', 100));
    // The first step changes the valid gta3.img and the second hits the damaged file. A passing
    // test therefore shows that the first step's change was rolled back.
    const std::string installer = Pack(R"([
      {"id": "N3", "items": [
        {"archive": "models/gta3.img", "entry": "flame.ifp", "source": "flame.ifp"}]},
      {"id": "N3", "items": [
        {"archive": "models/)" + std::string(c.name) +
                                       R"(", "entry": "flame.ifp", "source": "flame.ifp"}]}])");
    const auto run = Install(installer, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // The error names the file relative to the game folder, with a backslash as the separator.
    EXPECT_NE(run.err.find(std::string("models\\") + c.name), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Installation failed!"), std::string::npos) << run.err;
    EXPECT_TRUE(SameFiles(GameFiles(), before));
    EXPECT_FALSE(dir.Exists("game/Fennwick"));
  }
}

// Archive tools fill both 16-bit halves of a San Andreas entry's size (the
// streaming size, then the size in the archive): the size in the archive
// counts where it is set. 63 entries leave 24 bytes after the directory, so
// the new entry moves the lowest one, whose size must be read right too.
TEST_F(ArchiveVersionsUnattended, SanAndreasEntriesThatFillBothSizeFieldsAreReadRight) {
  SampleGame("sa");
  MarkGameFolder(dir.PathOf("game"));
  std::vector<ImgBuilder::Entry> entries;
  // Names run from e00.scm to e62.scm. Even entries hold 1 byte (1 sector) and odd ones 3001 bytes
  // (2 sectors).
  for (int i = 0; i < 63; ++i) {
    const std::string name = "e" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".scm";
    entries.push_back({name, Data(char('A' + i % 26), 1 + size_t(i % 2) * 3000)});
  }
  std::string archive = ImgBuilder::SA(entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The directory starts at byte 8 with 32-byte records. The two 16-bit size fields sit at bytes
    // 4 and 6 of each record.
    const size_t at = 8 + i * 32 + 4;
    const uint16_t sectors = ImgReader::U16(archive, at);
    // Both set and equal (as tools write them), the streaming size wrong
    // but the size in the archive set, and the game's own form.
    const uint16_t streaming = i % 3 == 1 ? uint16_t(sectors + 3) : sectors;
    const uint16_t inArchive = i % 3 == 2 ? 0 : sectors;
    ImgBuilder::PutU16(archive, at, streaming);
    ImgBuilder::PutU16(archive, at + 2, inArchive);
  }
  dir.WriteFile("game/models/script.img", archive);
  const Files before = GameFiles();
  const ImgReader::Archive old = ImgReader::ReadSA(archive);
  ASSERT_TRUE(old.problems.empty()) << testing::PrintToString(old.problems);

  dir.WriteFile("mod/e05.scm", Data('n', 5000));
  dir.WriteFile("mod/new.scm", Data('w', 10));
  const std::string installer = Pack(R"([
    {"id": "N3", "items": [
      {"archive": "models/script.img", "entry": "e05.scm", "source": "e05.scm"},
      {"archive": "models/script.img", "entry": "new.scm", "source": "new.scm"}]},
    {"id": "N4", "items": [{"archive": "models/script.img", "entry": "e10.scm"}]}])");
  Install(installer, 0);

  const std::string changed = dir.ReadFile("game/models/script.img");
  const ImgReader::Archive now = ImgReader::ReadSA(changed);
  EXPECT_TRUE(now.problems.empty()) << testing::PrintToString(now.problems);
  ASSERT_EQ(now.entries.size(), 63u);
  EXPECT_EQ(now.Find("e05.scm")->data.substr(0, 5000), Data('n', 5000));
  EXPECT_EQ(now.Find("e05.scm")->sectors, 3u);
  // Record 5 belongs to e05. After rewriting with 5000 bytes (3 sectors), its second size field is
  // written as 0.
  EXPECT_EQ(ImgReader::U16(changed, 8 + 5 * 32 + 6), 0u) << "written entries: streaming size only";
  EXPECT_EQ(now.Find("new.scm")->data.substr(0, 10), Data('w', 10));
  EXPECT_EQ(now.Find("e10.scm"), nullptr);
  // Every entry the mod did not name keeps its data, and its record keeps
  // its bytes (the moved one all but its offset).
  const auto record = [](const std::string &file, const ImgReader::Archive &read,
                         const std::string &name) {
    for (size_t i = 0; i < read.entries.size(); ++i)
      if (read.entries[i].name == name)
        return file.substr(8 + i * 32, 32);
    return std::string();
  };
  for (const ImgReader::Entry &entry : old.entries) {
    if (entry.name == "e05.scm" || entry.name == "e10.scm")
      continue;
    SCOPED_TRACE(entry.name);
    ASSERT_NE(now.Find(entry.name), nullptr);
    EXPECT_EQ(now.Find(entry.name)->data, entry.data);
    const std::string was = record(archive, old, entry.name);
    const std::string is = record(changed, now, entry.name);
    // From byte 4 onward (the sizes and the name) every untouched record is unchanged. The first 4
    // bytes, the offset, may differ only for e00.
    EXPECT_EQ(is.substr(4), was.substr(4));
    if (entry.name != "e00.scm") {
      EXPECT_EQ(is.substr(0, 4), was.substr(0, 4));
    }
  }
  EXPECT_NE(record(changed, now, "e00.scm").substr(0, 4),
            record(archive, old, "e00.scm").substr(0, 4))
      << "the lowest entry made room for the new record";

  // Uninstalling has to bring back the size fields in all three forms and the moved entry, byte
  // for byte.
  Run({dir.PathOf("game/Fennwick/Uninstall mod.run"), "--unattended"}, 0);
  EXPECT_TRUE(SameFiles(GameFiles(), before));
}

// The GTA IV sample holds pc/models/cdimages/vehicles.img (plain:
// admiral.wft 1 sector, admiral.wtd 2, vehshare.wtd 1) and weapons.img
// (encrypted with the samples' key: pistol.wdr 1, pistol.wtd 1). The key is
// the installer's setting.
TEST_F(ArchiveVersionsUnattended, GtaIVArchivesPlainAndEncryptedInstallAndUninstallByteForByte) {
  SampleGame("iv");
  // Turns each key byte into two uppercase hex digits, which is the form the installer's setting
  // is stored in.
  const std::string hex = [] {
    std::string text;
    for (uint8_t byte : ImgEncryption::TestKey()) {
      static const char digits[] = "0123456789ABCDEF";
      text += digits[byte >> 4];
      text += digits[byte & 15];
    }
    return text;
  }();
  {
    // The registry object lives only inside this block, so it is gone before any child opens the
    // same file.
    PosixRegistry registry(dir.PathOf("registry.sqlite3"));
    ASSERT_TRUE(registry.WriteString(RootKey::LocalMachine, Settings::Key, "ImgArchiveKey", hex));
  }
  const std::string vehicles = "game/pc/models/cdimages/vehicles.img";
  const std::string weapons = "game/pc/models/cdimages/weapons.img";
  // The stored weapons archive does not begin with the value a plain one starts with.
  ASSERT_NE(ImgReader::U32(dir.ReadFile(weapons), 0), 0xA94E2A52u) << "stored encrypted";
  const auto listedBefore = Run({KINDREL_PACK_PROGRAM, "img-list", dir.PathOf(weapons)}, 0);
  EXPECT_NE(listedBefore.out.find("GTA IV (encrypted) archive, 2 entries"), std::string::npos)
      << listedBefore.out;
  // A file of one repeated byte, taken into the snapshot. The failing install below fails on it.
  dir.WriteFile("game/pc/models/cdimages/noise.img", std::string(4096, '\x5a'));
  const Files before = GameFiles();

  dir.WriteFile("mod/new.wdr", Data('n', 300));
  dir.WriteFile("mod/admiral.wft", Data('a', 2000));
  dir.WriteFile("mod/vehshare.wtd", Data('v', 5000));
  dir.WriteFile("mod/knife.wdr", Data('k', 40));
  dir.WriteFile("mod/pistol.wdr", Data('p', 4100));
  const std::string steps = R"([
    {"id": "N3", "items": [
      {"archive": "pc/models/cdimages/vehicles.img", "entry": "new.wdr", "source": "new.wdr"},
      {"archive": "pc/models/cdimages/vehicles.img", "entry": "admiral.wft", "source": "admiral.wft"},
      {"archive": "pc/models/cdimages/vehicles.img", "entry": "vehshare.wtd", "source": "vehshare.wtd"}]},
    {"id": "N4", "items": [{"archive": "pc/models/cdimages/vehicles.img", "entry": "admiral.wtd"}]},
    {"id": "N3", "items": [
      {"archive": "pc/models/cdimages/weapons.img", "entry": "knife.wdr", "source": "knife.wdr"},
      {"archive": "pc/models/cdimages/weapons.img", "entry": "pistol.wdr", "source": "pistol.wdr"}]},
    {"id": "N4", "items": [{"archive": "pc/models/cdimages/weapons.img", "entry": "pistol.wtd"}]})";

  // A later step that fails takes every archive back, the decrypted one too.
  const auto failed = Install(Pack(steps + R"(,
    {"id": "N3", "items": [
      {"archive": "pc/models/cdimages/noise.img", "entry": "x.wdr", "source": "knife.wdr"}]}])",
                                   "failing"),
                              1);
  // The failed install exits with 1, uses the same code as a damaged file, and rolls back both
  // archives, the encrypted one included.
  EXPECT_NE(failed.err.find("1392"), std::string::npos) << failed.err;
  EXPECT_TRUE(SameFiles(GameFiles(), before));

  // The steps text has no closing bracket, so the successful run closes the array here while the
  // failing run added one more step first.
  const auto installed = Install(Pack(steps + "]"), 0);
  EXPECT_EQ(installed.out, "Installation successfully completed! Enjoy the game!\n");
  const ImgReader::Archive plain = ImgReader::ReadIV(dir.ReadFile(vehicles));
  EXPECT_TRUE(plain.problems.empty()) << testing::PrintToString(plain.problems);
  // admiral.wtd is removed and new.wdr is appended after the entries already there. 5000 bytes
  // make vehshare.wtd take 3 sectors.
  EXPECT_EQ(plain.Names(), (std::vector<std::string>{"admiral.wft", "vehshare.wtd", "new.wdr"}));
  EXPECT_EQ(plain.Find("new.wdr")->data.substr(0, 300), Data('n', 300));
  EXPECT_EQ(plain.Find("admiral.wft")->data.substr(0, 2000), Data('a', 2000));
  EXPECT_EQ(plain.Find("vehshare.wtd")->data.substr(0, 5000), Data('v', 5000));
  EXPECT_EQ(plain.Find("vehshare.wtd")->sectors, 3u);
  // After the install the weapons archive is read with the same reader as the plain one and has to
  // show no problems.
  const ImgReader::Archive decrypted = ImgReader::ReadIV(dir.ReadFile(weapons));
  EXPECT_TRUE(decrypted.problems.empty()) << testing::PrintToString(decrypted.problems);
  EXPECT_EQ(decrypted.Names(), (std::vector<std::string>{"pistol.wdr", "knife.wdr"}));
  EXPECT_EQ(decrypted.Find("pistol.wdr")->data.substr(0, 4100), Data('p', 4100));
  const auto listed = Run({KINDREL_PACK_PROGRAM, "img-list", dir.PathOf(vehicles)}, 0);
  EXPECT_NE(listed.out.find("GTA IV archive, 3 entries"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("new.wdr"), std::string::npos) << listed.out;

  // A single uninstall has to restore the plain archive, the encrypted archive and the noise file
  // to the bytes in the snapshot.
  Run({dir.PathOf("game/Fennwick/Uninstall mod.run"), "--unattended"}, 0);
  EXPECT_TRUE(SameFiles(GameFiles(), before));
}

} // namespace
} // namespace kindrel
