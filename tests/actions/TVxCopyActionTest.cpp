/*
 * Tests the copy step: each test fills a temporary game folder, builds a mod package whose step
 * records come from TestBodies, runs the installer and checks the outcome flags, the dialog boxes
 * and the files left behind. A successful automatic install writes an uninstaller under
 * game/Fennwick, and Uninstall() runs it to restore the folder. The tests cover byte-exact
 * restoring, the uninstaller's record layout, removal of folders the step created, reinstalling
 * over an existing install, empty records, manual mode with its readme, and refusal of paths
 * outside the game folder.
 */
#include "FileInstallFixture.h"

#include "engine/LittleEndian.h"
#include "tests/support/TestBodies.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace kindrel {
namespace {

using Files = std::map<std::string, std::string>;

class CopyAction : public FileInstallFixture {};

TEST_F(CopyAction, InstallsAndTheUninstallerGivesTheFolderBack) {
  dir.WriteFile("game/data/handling.cfg", "original handling\r\n");
  dir.WriteFile("game/gta_sa.exe", "exe");
  ::chmod(dir.PathOf("game/data/handling.cfg").c_str(), 0444);
  const Files before = Game();

  PackageWriter writer = ModPackage();
  // The three entries cover replacing an existing file, a new file three MiB long (3 * 0x100000 =
  // 3,145,728 bytes) in two folders that do not exist yet, and an empty file.
  writer.AddStepRecord(1, TestBodies::Copy({
                              {"data\\handling.cfg", "modded handling\r\n"},
                              {"models\\new\\car.dff", std::string(3 * 0x100000, 'x')},
                              {"empty.txt", ""},
                          }));
  const auto installed = Install(WriteInstaller(writer));
  ASSERT_TRUE(installed.complete) << installed.packageError;
  EXPECT_FALSE(installed.rolledBack);
  // A successful install shows no message box at all.
  EXPECT_TRUE(dialogs.boxes.empty());

  const Files after = GameFiles();
  EXPECT_EQ(after.at("data/handling.cfg"), "modded handling\r\n") << "read-only target replaced";
  EXPECT_EQ(after.at("models/new/car.dff").size(), 3u * 0x100000) << "exact multiple of a chunk";
  EXPECT_EQ(after.at("empty.txt"), "");
  ASSERT_TRUE(dir.Exists("game/Fennwick/Uninstall mod.run"));

  const auto removed = Uninstall();
  EXPECT_TRUE(removed.complete) << removed.packageError;
  // The uninstall deletes every file the step added and puts handling.cfg back to its original
  // text.
  EXPECT_EQ(GameFiles(), before);
}

TEST_F(CopyAction, ANewFileBecomesOneDeleteRecordInTheUninstaller) {
  // Creating data/ beforehand means the step adds only a file and no folder, so the uninstaller
  // needs just one delete record.
  dir.WriteFile("game/data/other.txt", "the folder exists");
  PackageWriter writer = ModPackage();
  writer.AddStepRecord(1, TestBodies::Copy({{"data\\new.txt", "new"}}));
  ASSERT_TRUE(Install(WriteInstaller(writer)).complete);

  // The uninstaller is the installer's image, V1 (mode 2), one N2 record.
  const std::string uninstaller = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  const std::string installer = dir.ReadFile("mod.run");
  // Reads a little-endian 32-bit value at a byte offset into a string.
  auto u32 = [](const std::string &bytes, size_t at) {
    return LittleEndian::ReadU32(reinterpret_cast<const uint8_t *>(bytes.data() + at));
  };
  // The installer's last four bytes give the length of the executable image that comes before the
  // package.
  const uint32_t image = u32(installer, installer.size() - 4);
  // The uninstaller starts with the installer's own image bytes, unchanged.
  ASSERT_EQ(uninstaller.substr(0, image), installer.substr(0, image));
  size_t at = image;
  EXPECT_EQ(u32(uninstaller, at), 1u) << "info count";
  // The record id is the letter 'V' followed by the number 1 as a little-endian 32-bit value.
  EXPECT_EQ(uninstaller.substr(at + 4, 5), std::string("V\x01\x00\x00\x00", 5));
  // Skips the 4-byte info count and the 5-byte record id.
  at += 9;
  EXPECT_EQ(uninstaller[at], '\x02') << "the uninstaller's mode byte";
  // The game folder is stored as a fixed 1024-byte text field that starts 13 bytes into the V1
  // body.
  EXPECT_EQ(LittleEndian::ReadFixedText(
                reinterpret_cast<const uint8_t *>(uninstaller.data() + at + 13), 1024),
            GamePath())
      << "the folder the mod went into";
  // The V1 body is 2066 fixed bytes followed by the mod's description text, which ModPackage
  // supplies.
  at += 2066 + std::string("A test mod.\r\nTwo lines.").size();
  std::string steps;
  steps += std::string("\x02\x00\x00\x00", 4);             // step count, seal included
  steps += std::string("N\x02\x00\x00\x00", 5);            // N2
  steps += std::string("\x01\x00\x00\x00", 4);             // one path
  // "data\\new.txt" is 12 bytes long, so 1012 zero bytes pad it to the 1024-byte field.
  steps += "data\\new.txt" + std::string(1024 - 12, '\0'); // path field as read
  EXPECT_EQ(uninstaller.substr(at, steps.size()), steps);
  EXPECT_EQ(uninstaller.substr(at + steps.size(), 5), std::string("N\x0A\x00\x00\x00", 5))
      << "the step's seal";
  // After the steps come the seal's 5-byte id, its 16-byte body and the 4-byte trailer, and
  // nothing else.
  EXPECT_EQ(uninstaller.size(), at + steps.size() + 5 + 16 + 4);
  // The uninstaller's trailer points at the same image length as the installer's.
  EXPECT_EQ(u32(uninstaller, uninstaller.size() - 4), image) << "trailer";
}

TEST_F(CopyAction, FoldersItCreatedAreRemovedWhenEmpty) {
  dir.WriteFile("game/models/gta3.img", "archive");
  // The folder list from before the install is what every later part of this test must return to.
  const auto folders = dir.Folders("game");
  PackageWriter writer = ModPackage();
  writer.AddStepRecord(1, TestBodies::Copy({{"models\\new\\deep\\car.dff", "car"},
                                            {"models\\new\\car.txd", "txd"},
                                            {"skins\\a.png", "png"}}));
  const std::string installer = WriteInstaller(writer);

  // The uninstaller's own folder goes with the uninstaller's self-delete,
  // which the in-process runs leave out.
  const auto dropUninstaller = [&] { std::filesystem::remove_all(dir.PathOf("game/Fennwick")); };
  ASSERT_TRUE(Install(installer).complete);
  ASSERT_TRUE(Uninstall().complete);
  dropUninstaller();
  // models/new/deep, models/new and skins are all removed; models stays because it existed before
  // the install.
  EXPECT_EQ(dir.Folders("game"), folders);

  // A folder that holds something of the user's by then stays.
  ASSERT_TRUE(Install(installer).complete);
  // A file the user puts in a folder the step created keeps that folder after the uninstall.
  dir.WriteFile("game/models/new/mine.txt", "the user's");
  ASSERT_TRUE(Uninstall().complete);
  EXPECT_TRUE(dir.Exists("game/models/new/mine.txt"));
  EXPECT_FALSE(dir.Exists("game/models/new/deep"));
  EXPECT_FALSE(dir.Exists("game/skins"));

  // A rollback takes them away too, and its used-up uninstaller's folder.
  std::filesystem::remove_all(dir.PathOf("game/models/new"));
  dropUninstaller();
  PackageWriter failing = ModPackage();
  // The second entry leaves the game folder, so the step fails after it has already created
  // models/new/deep.
  failing.AddStepRecord(
      1, TestBodies::Copy({{"models\\new\\deep\\car.dff", "car"}, {"..\\escape.txt", "x"}}));
  EXPECT_TRUE(Install(WriteInstaller(failing)).rolledBack);
  // The rollback removes the folders the step created, together with the Fennwick folder.
  EXPECT_EQ(dir.Folders("game"), folders);
}

TEST_F(CopyAction, AReinstallKeepsTheFirstUninstallerAndRollsBackToTheFormerInstall) {
  dir.WriteFile("game/a.txt", "original");
  dir.WriteFile("game/b.txt", "b");
  PackageWriter writer = ModPackage();
  writer.AddStepRecord(1, TestBodies::Copy({{"a.txt", "mod a"}}));
  writer.AddStepRecord(2, TestBodies::Delete({"b.txt"}));
  const std::string installer = WriteInstaller(writer);
  ASSERT_TRUE(Install(installer).complete);
  const std::string first = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  // Snapshot of the first install's result, used later to compare the successful reinstall.
  const Files installed = GameFiles();

  // The reinstall changes a.txt, then fails: it goes back to the first install.
  dir.WriteFile("game/a.txt", "edited by the user after the install");
  const Files beforeReinstall = GameFiles();
  PackageWriter again = ModPackage();
  again.AddStepRecord(1, TestBodies::Copy({{"a.txt", "mod a"}, {"..\\escape.txt", "x"}}));
  RunOptions reinstall;
  reinstall.creatingBacup = false;
  // The escape path makes this reinstall fail after it has already overwritten a.txt.
  const auto outcome = Install(WriteInstaller(again, "again.run"), files, reinstall);
  EXPECT_TRUE(outcome.rolledBack);
  // The rollback restores the user's edited a.txt, not the text from before the first install.
  EXPECT_EQ(GameFiles(), beforeReinstall);
  // The failed reinstall leaves the first uninstaller unchanged, byte for byte.
  EXPECT_EQ(dir.ReadFile("game/Fennwick/Uninstall mod.run"), first);
  EXPECT_EQ(dir.Snapshot("game/Fennwick").size(), 1u) << "no temporary uninstaller is left";

  // A reinstall that succeeds leaves only the first uninstaller, which still
  // removes the mod exactly.
  ASSERT_TRUE(Install(installer, files, reinstall).complete);
  // Running the same installer again gives exactly the state of the first install.
  EXPECT_EQ(GameFiles(), installed);
  EXPECT_EQ(dir.ReadFile("game/Fennwick/Uninstall mod.run"), first);
  EXPECT_EQ(dir.Snapshot("game/Fennwick").size(), 1u);
  ASSERT_TRUE(Uninstall().complete);
  // The first uninstaller restores a.txt and b.txt to their state before the first install, not to
  // their state at the reinstall.
  EXPECT_EQ(GameFiles(), (Files{{"a.txt", "original"}, {"b.txt", "b"}}));
}

TEST_F(CopyAction, EmptyRecordsWriteAnUninstallerWithNoSteps) {
  PackageWriter writer = ModPackage();
  // The copy and delete records both have zero entries.
  writer.AddStepRecord(1, TestBodies::Copy({}));
  writer.AddStepRecord(2, TestBodies::Delete({}));
  ASSERT_TRUE(Install(WriteInstaller(writer)).complete);
  // The four bytes before the trailer are the step count; a count of zero means not even a seal
  // record is written.
  const std::string uninstaller = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  // ... step count 0, then the trailer.
  EXPECT_EQ(uninstaller.substr(uninstaller.size() - 8, 4), std::string(4, '\0'));
}

TEST_F(CopyAction, ManualModeUnpacksIntoAFolderNamedAfterTheInstaller) {
  // One case per language, each holding the folder name and readme text expected for it.
  struct Case {
    std::string language;
    std::string folder;
    std::string title;
    std::string instruction;
    std::string heading;
    std::string deletion; // the lines after the copy's, without their separator
  };
  const Case cases[] = {
      {"EN", "Copy into the folder", "1) Copying files to the game folder:",
       "All contents of the folder \"Copy into the folder\" copy into the game folder confirming "
       "the replacement. If You wish to be able to remove a modification, make sure You save "
       "original copies of the replaced files safely.",
       "Installation instructions:",
       "2) Deleting files\r\nRemove the following files from the game folder:\r\n  keep.txt\r\n"
       "Attention! If you want to be able to delete the modification, do not forget to store "
       "copies of deleted files in a safe place."},
      {"DE", "Kopieren in den Ordner", "1) Kopieren von Dateien in den Spiel-Ordner:",
       "Alle Inhalte des Ordners \"Kopieren in den Ordner\" Kopieren Sie in den Spiel-Ordner den "
       "Ersatz bestaetigt. Wenn Sie in der Lage sein, die Aenderung zu entfernen, stellen Sie "
       "sicher, dass Sie die Original-Kopien ersetzten Dateien an einem sicheren Ort erhalten.",
       "Installation Anleitung:",
       "2) Dateien loschen\r\nEntfernen Sie die folgenden Dateien aus dem Spiele Ordner:\r\n"
       "  keep.txt\r\nHinweis! Um einen Mod entfernen zu konnen, speichern Sie die Kopien von "
       "geloschten Dateien an einem sicheren Ort."},
  };
  for (const Case &c : cases) {
    TempDir out;
    dir.WriteFile("game/keep.txt", "untouched");
    PackageWriter writer = ModPackage("Manual mod");
    writer.AddStepRecord(1, TestBodies::Copy({{"data\\a.txt", "A"}}));
    writer.AddStepRecord(2, TestBodies::Delete({"keep.txt"}));
    // A second copy record comes after the delete record; both copies land in the same folder, and
    // the readme still shows a single copy section numbered 1.
    writer.AddStepRecord(1, TestBodies::Copy({{"b.txt", "B"}}));
    RunOptions options;
    // Turning off autoInstall selects manual mode.
    options.autoInstall = false;
    options.language = c.language;
    // For the name "a.run.b.run" the expected folder is "a.b.run", so only one of the two ".run"
    // parts is dropped.
    const std::string installer = WriteInstaller(writer, "a.run.b.run");
    ASSERT_TRUE(Install(installer, files, options).complete) << c.language;

    const std::string folder = "game/a.b.run/";
    EXPECT_EQ(dir.ReadFile(folder + c.folder + "/data/a.txt"), "A");
    EXPECT_EQ(dir.ReadFile(folder + c.folder + "/b.txt"), "B");
    EXPECT_EQ(dir.ReadFile("game/keep.txt"), "untouched") << "manual mode deletes nothing";
    // Manual mode writes no uninstaller.
    EXPECT_FALSE(dir.Exists("game/Fennwick/Uninstall mod.run"));

    const std::string sep(61, '-');
    const std::string readme = dir.ReadFile(folder + "readme.txt");
    // The readme starts with a UTF-8 byte-order mark and ends every line with CR LF; its sections
    // are separated by lines of 61 dashes, and three separator lines come before the footer.
    const std::string expected =
        "\xEF\xBB\xBF"
        "Manual mod\r\n" +
        sep + "\r\nA test mod.\r\nTwo lines.\r\n" + sep + "\r\n" + c.heading + "\r\n" + sep +
        "\r\n" + c.title + "\r\n" + c.instruction + "\r\n" + sep + "\r\n" + c.deletion + "\r\n" +
        sep + "\r\n" + sep + "\r\n" + sep + "\r\n" +
        (c.language == "EN" ? "This modification was downloaded from Fennwick website"
                            : "Diese Modifikation wurde von der Website Fennwick "
                              "heruntergeladen") +
        "\r\n";
    EXPECT_EQ(readme, expected) << c.language;
    EXPECT_NE(dir.ReadFile(folder + "Fennwick.url").find("URL=https://fennwick.example/"),
              std::string::npos);
    // Removing the game folder lets the next language start fresh; keep.txt is written again at
    // the top of the loop.
    std::filesystem::remove_all(dir.PathOf("game"));
  }
}

TEST_F(CopyAction, RefusesPathsThatLeaveTheGameFolder) {
  dir.WriteFile("game/a.txt", "original a");
  const Files before = Game();
  // The three paths are a relative path that climbs out, an absolute path and a drive-letter path.
  for (const std::string path : {"..\\outside.txt", "/tmp/absolute.txt", "C:\\drive.txt"}) {
    // Clearing the boxes lets each path's single error box be counted on its own.
    dialogs.boxes.clear();
    PackageWriter writer = ModPackage();
    // The valid entry comes first, so the rollback has to undo a copy that already succeeded.
    writer.AddStepRecord(1, TestBodies::Copy({{"a.txt", "changed a"}, {path, "evil"}}));
    const auto outcome = Install(WriteInstaller(writer));
    EXPECT_TRUE(outcome.rolledBack) << path;
    EXPECT_EQ(GameFiles(), (Files{{"a.txt", "original a"}})) << path;
    // The temporary directory is the game folder's parent, so a climbing path would land there.
    EXPECT_FALSE(dir.Exists("outside.txt"));
    ASSERT_EQ(dialogs.boxes.size(), 1u) << path;
    EXPECT_EQ(dialogs.boxes[0].caption, "Error!");
    // The name as the package gave it, with the separators of this system.
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    EXPECT_EQ(dialogs.boxes[0].text,
              "Copying cannot be completed! The file name is not valid: " + shown +
                  ". Error code - 123 The previous actions will be "
                  "rolled back");
    // Each path starts again without a Fennwick folder.
    std::filesystem::remove_all(dir.PathOf("game/Fennwick"));
  }
}

} // namespace
} // namespace kindrel
