#include "ImgInstallFixture.h"

#include "tests/support/FaultFileSystem.h"
#include "tests/support/ImgRestoreRecords.h"
#include "tests/support/TestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

using ImgTestBodies::Item;

class InstallSA : public ImgInstallFixture {
protected:
  void SetUp() override { WriteGame("gta_sa.exe", "exe"); }

  // Installs one N3 step with the given items into the SA archive.
  Outcome InstallItems(const std::vector<Item> &items, const RunOptions &options = RunOptions()) {
    return Install(Installer({{3, ImgTestBodies::Install(items)}}), options);
  }
  static Item Put(const std::string &entry, const std::string &data) {
    return {GameArchive, entry, data};
  }
  ImgReader::Archive ReadSA() const { return ReadArchive(ImgVersion::SA); }
  // The data of entry i of an archive's former bytes.
  static std::string ReadImg(const std::string &file, size_t i) {
    return ImgReader::ReadSA(file).entries.at(i).data;
  }
};

TEST_F(InstallSA, AReplacementStaysWhereItFitsAndMovesWhereItDoesNot) {
  struct Case {
    size_t size;
    bool inPlace;
    uint32_t sectors;
  };
  const Case cases[] = {
      {4096, true, 2},  // exactly the two sectors the entry had
      {4097, false, 3}, // one byte more: appended at the end
      {100, true, 1},   // shrinks; the rest of the old area is cleared
      {0, true, 0},     // empty: the old sectors are cleared
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 4096)}, {"b.dff", Data('B', 2048)}});
    const std::string before = ReadGame("models/gta3.img");
    const uint32_t oldOffset = ReadSA().Find("a.dff")->offset;
    const std::string data = Data('n', c.size);
    ASSERT_TRUE(InstallItems({Put("a.dff", data)}).complete);

    const ImgReader::Archive after = ReadArchive(ImgVersion::SA);
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    ASSERT_EQ(after.entries.size(), 2u);
    const ImgReader::Entry &a = after.entries[0];
    EXPECT_EQ(a.name, "a.dff");
    EXPECT_EQ(a.sectors, c.sectors);
    EXPECT_EQ(a.offset, c.inPlace ? oldOffset : uint32_t(before.size() / 2048));
    EXPECT_EQ(a.data, data + std::string(c.sectors * 2048 - c.size, '\0'));
    const std::string file = ReadGame("models/gta3.img");
    if (c.inPlace) {
      // The whole former area holds the data followed by zero bytes.
      EXPECT_EQ(file.substr(oldOffset * 2048, 4096), data + std::string(4096 - c.size, '\0'));
      EXPECT_EQ(file.size(), before.size());
    }
    EXPECT_EQ(after.entries[1].data, ReadImg(before, 1));
  }
}

TEST_F(InstallSA, NewEntriesGoToTheEndAndAreSeenByLaterItems) {
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 100)}});
  const size_t length = ReadGame("models/gta3.img").size();
  ASSERT_TRUE(InstallItems({Put("empty.dff", ""), Put("new.dff", Data('x', 3000)),
                            Put("new.dff", Data('y', 10))}) // replaces the entry just added
                  .complete);
  const ImgReader::Archive after = ReadSA();
  EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "empty.dff", "new.dff"}));
  EXPECT_EQ(after.entries[1].sectors, 0u);
  EXPECT_EQ(after.entries[1].offset, length / 2048) << "an empty entry sits at the end";
  EXPECT_EQ(after.entries[2].offset, length / 2048);
  EXPECT_EQ(after.entries[2].data, Data('y', 10) + std::string(2038, '\0'));
}

// The gap between the directory's end and the lowest data decides whether
// the lowest entry moves first. With 8 + 32 x n bytes of directory and data
// on whole sectors the gap is never exactly 32: 24 bytes is the largest gap
// that is too small, 56 the smallest that is enough.
TEST_F(InstallSA, RoomIsMadeByMovingTheLowestEntryWhenTheGapIsTooSmall) {
  for (const int count : {63, 62}) {
    SCOPED_TRACE(count);
    std::vector<ImgBuilder::Entry> entries;
    for (int i = 0; i < count; ++i)
      entries.push_back({"e" + std::to_string(i), Data(char('a' + i % 20), 100)});
    WriteArchive(ImgVersion::SA, entries);
    const std::string before = ReadGame("models/gta3.img");
    ASSERT_EQ(ReadSA().entries[0].offset, 1u);
    ASSERT_TRUE(InstallItems({Put("new.dff", "new")}).complete);

    const ImgReader::Archive after = ReadSA();
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    ASSERT_EQ(after.entries.size(), size_t(count) + 1);
    const bool moved = count == 63;
    EXPECT_EQ(after.entries[0].offset, moved ? before.size() / 2048 : 1u);
    EXPECT_EQ(after.entries[0].data, ReadImg(before, 0));
    EXPECT_EQ(after.entries[1].offset, 2u) << "only the lowest entry moves";
    EXPECT_EQ(after.entries[count].name, "new.dff");
  }
}

TEST_F(InstallSA, EntriesThatStartInTheSameLowestSectorMoveFirstInDirectoryOrder) {
  // e62 and e0 both begin in sector 1 (one entry's data, listed twice); e62
  // comes first in the directory.
  std::vector<ImgBuilder::Entry> entries;
  entries.push_back({"shared2", Data('s', 2048), 1, 1});
  for (int i = 1; i < 62; ++i)
    entries.push_back({"e" + std::to_string(i), Data(char('a' + i % 20), 100), uint32_t(i + 1)});
  entries.push_back({"shared1", Data('s', 2048), 1, 1});
  WriteArchive(ImgVersion::SA, entries);
  const size_t end = ReadGame("models/gta3.img").size() / 2048;
  ASSERT_TRUE(InstallItems({Put("new.dff", "new")}).complete);

  const ImgReader::Archive after = ReadSA();
  EXPECT_EQ(after.entries[0].offset, end) << "the first of equal ones moves first";
  EXPECT_EQ(after.entries[62].offset, end + 1)
      << "the other one moves too, or the new record would cover its data";
  EXPECT_EQ(after.entries[0].data, Data('s', 2048));
  EXPECT_EQ(after.entries[62].data, Data('s', 2048));
  EXPECT_EQ(after.entries[63].name, "new.dff");
  EXPECT_EQ(after.entries[63].data, "new" + std::string(2045, '\0'));
}

TEST_F(InstallSA, NamesCompareByteForByteAndTheFirstOfDuplicatesIsReplaced) {
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('1', 10)}, {"a.dff", Data('2', 10)}});
  ASSERT_TRUE(InstallItems({Put("a.dff", "first"), Put("A.DFF", "upper")}).complete);
  const ImgReader::Archive after = ReadSA();
  EXPECT_EQ(after.Names(), (std::vector<std::string>{"a.dff", "a.dff", "A.DFF"}));
  EXPECT_EQ(after.entries[0].data.substr(0, 5), "first");
  EXPECT_EQ(after.entries[1].data.substr(0, 10), Data('2', 10));
}

// Names the directory cannot hold fail their item before anything is
// written; with an uninstaller that is a rollback, without one the item is
// skipped and the step goes on.
TEST_F(InstallSA, NamesTheDirectoryCannotHoldFailWithoutTouchingTheArchive) {
  const std::string name23(23, 'n');
  const std::string name24 = name23 + "x";
  struct Case {
    std::string name;
    bool uninstaller;
    std::string text; // the box while an uninstaller is written
  };
  const Case cases[] = {
      {name24, true,
       "Unable to complete import in IMG archive!\nThe file name is too long. Error code - 206\n" +
           name24 +
           ": the entry name is longer than 23 bytes and does not fit the archive's directory"},
      {"", true,
       "Unable to complete import in IMG archive!\nThe file name is not valid. Error code - "
       "123\nmodels\\gta3.img: an "
       "item's entry name is empty"},
      {name24, false, ""},
      {"", false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + (c.uninstaller ? " with" : " without") + " an uninstaller");
    dialogs.boxes.clear();
    WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 10)}});
    const std::string before = ReadGame("models/gta3.img");
    RunOptions options;
    options.uninstaller = c.uninstaller;
    const auto outcome =
        InstallItems({Put(c.name, "bad"), Put(name23, "fits"), Put("b.dff", "b")}, options);
    EXPECT_EQ(outcome.rolledBack, c.uninstaller);
    if (c.uninstaller) {
      EXPECT_EQ(ReadGame("models/gta3.img"), before) << "nothing was written for it";
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].caption, "Error!");
      EXPECT_EQ(dialogs.boxes[0].text, c.text);
    } else {
      EXPECT_TRUE(dialogs.boxes.empty());
      EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff", name23, "b.dff"}));
    }
  }
}

TEST_F(InstallSA, ADirectoryLargerThanTheFileIsADamagedArchive) {
  std::string archive = ImgBuilder::SA({{"a.dff", Data('A', 10)}});
  ImgBuilder::PutU32(archive, 4, 40000);
  WriteGame("models/gta3.img", archive);
  const auto outcome = InstallItems({Put("b.dff", "b")});
  EXPECT_TRUE(outcome.rolledBack);
  EXPECT_EQ(ReadGame("models/gta3.img"), archive);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Unable to complete import in IMG archive!\nError code - "
                                   "1392\nmodels\\gta3.img: entry count 40000 exceeds the file "
                                   "size");
}

// Without an uninstaller, an archive that cannot be opened ends its step
// with the box and no flag; the rest of the step is read past and the next
// step runs. While an uninstaller is written it is a failure like any other:
// the box names the file, and the rollback takes back what came before.
TEST_F(InstallSA, AnArchiveThatCannotBeOpenedEndsItsStepOrTheInstall) {
  struct Case {
    uint32_t code; // 0: the archive is missing
    bool uninstaller;
    std::string language;
    std::string caption;
    std::string text;
  };
  const Case cases[] = {
      {0, false, "EN", "Error!",
       "Unable to complete import in IMG archive!\nThe file was not found: "
       "{game}/models/gta3.img. Error code - 2"},
      {32, false, "EN", "Error!",
       "Unable to complete import in IMG archive! One of the files is locked by another process! "
       "({game}/models/gta3.img)"},
      {33, false, "DE", "Error!",
       "Der Import in das IMG Archiv kann nicht vervollstandigt werden! Eine\u00A0Datei wird von "
       "einem anderen Prozess gesperrt! ({game}/models/gta3.img)"},
      {5, false, "RU", "Ошибка!",
       "Не удается завершить операцию импорта в IMG архив!\nОтказано в доступе: "
       "{game}/models/gta3.img. Код ошибки - 5"},
      {0, true, "EN", "Error!",
       "Unable to complete import in IMG archive!\nThe file was not found. Error code - "
       "2\nmodels\\gta3.img"},
      {32, true, "EN", "Error!",
       "Unable to complete import in IMG archive! One of the files is locked by another "
       "process!\nmodels\\gta3.img"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    dialogs.boxes.clear();
    std::filesystem::remove_all(dir.PathOf("game/models"));
    std::filesystem::remove_all(dir.PathOf("game/data"));
    WriteGame("data/before.txt", "old");
    if (c.code != 0)
      WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 10)}});
    const auto archive = ArchiveFiles();
    const std::string installer = Installer({
        {1, TestBodies::Copy({{"data\\before.txt", "new"}})},
        {3, ImgTestBodies::Install({Put("a.dff", "x"), Put("b.dff", Data('b', 5000))})},
        {1, TestBodies::Copy({{"data\\after.txt", "after"}})},
    });
    FaultFileSystem faulty(files);
    // Opens: the package (twice), then, for the uninstaller, the program
    // image and the copied file's original; then the archive.
    if (c.code != 0)
      faulty.FailAt(FaultOp::Open, c.uninstaller ? 5 : 3, c.code);
    RunOptions options;
    options.language = c.language;
    options.uninstaller = c.uninstaller;
    const auto outcome = Install(installer, faulty, options);
    EXPECT_TRUE(outcome.complete) << outcome.packageError;
    EXPECT_EQ(outcome.rolledBack, c.uninstaller);
    EXPECT_EQ(outcome.errorEvents, c.uninstaller ? 1 : 0);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, c.caption);
    // The boxes name files by their path in this test's game folder.
    std::string expected = c.text;
    if (const size_t at = expected.find("{game}"); at != std::string::npos)
      expected.replace(at, 6, dir.PathOf("game"));
    EXPECT_EQ(dialogs.boxes[0].text, expected);
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs.boxes[0].taskModal);
    EXPECT_TRUE(SameFiles(ArchiveFiles(), archive));
    if (c.uninstaller) {
      EXPECT_EQ(ReadGame("data/before.txt"), "old") << "the step before is rolled back";
      EXPECT_FALSE(dir.Exists("game/data/after.txt"));
    } else {
      EXPECT_EQ(ReadGame("data/after.txt"), "after") << "the next step was read in step";
    }
  }
}

// The restore record of each item: the header names the archive, the entry
// and what undoes it by name, the lengths before and after, and ends in the
// done mark; the chunks hold the former bytes of everything the item
// overwrote, the entry to put back first.
TEST_F(InstallSA, RestoreRecordsHoldTheFormerBytesOfEachItem) {
  WriteArchive(ImgVersion::SA, {{"a.dff", Data('A', 3000)}});
  const std::string before = ReadGame("models/gta3.img");
  ASSERT_TRUE(InstallItems({Put("a.dff", "new a"), Put("b.dff", "new b")}).complete);

  const std::string uninstaller = dir.ReadFile("game/Fennwick/Uninstall mod.run");
  const auto records = ImgRestoreRecords::Find(uninstaller, "models\\gta3.img");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(ImgReader::U32(uninstaller, records[0].at - 4), 3u) << "the step count, seal included";
  EXPECT_EQ(records[1].end, uninstaller.size() - 4 - 21) << "the step's seal, then the trailer";

  const ImgRestoreRecords::Record &a = records[0];
  EXPECT_EQ(a.layout, 2);
  EXPECT_EQ(a.undo, 3) << "put the former entry back";
  EXPECT_EQ(a.entryName, "a.dff");
  EXPECT_EQ(a.formerRecord, before.substr(8, 32)) << "the entry's directory record";
  EXPECT_EQ(a.imgBefore, before.size());
  EXPECT_EQ(a.imgAfter, before.size()) << "replaced in place";
  EXPECT_EQ(a.dirBefore, 0u);
  EXPECT_EQ(a.done, 1);
  ASSERT_EQ(a.chunks.size(), 2u);
  EXPECT_EQ(a.chunks[0].offset, 2048u);
  EXPECT_EQ(a.chunks[0].bytes, before.substr(2048, 4096)) << "the entry's former data";
  EXPECT_EQ(a.chunks[1].offset, 8u);
  EXPECT_EQ(a.chunks[1].bytes, before.substr(8, 32)) << "its record, rewritten";

  const ImgRestoreRecords::Record &b = records[1];
  EXPECT_EQ(b.undo, 4) << "remove the new entry";
  EXPECT_EQ(b.entryName, "b.dff");
  EXPECT_EQ(b.imgBefore, before.size());
  EXPECT_EQ(b.imgAfter, before.size() + 2048);
  EXPECT_EQ(b.done, 1);
  // The new record's slot after the directory, then the header's count; the
  // data went past the former end and is simply cut off again.
  ASSERT_EQ(b.chunks.size(), 2u);
  EXPECT_EQ(b.chunks[0].offset, 40u);
  EXPECT_EQ(b.chunks[0].bytes, before.substr(40, 32));
  EXPECT_EQ(b.chunks[1].offset, 0u);
  EXPECT_EQ(b.chunks[1].bytes, before.substr(0, 8));
}

TEST_F(InstallSA, TheModelChoiceRenamesEntries) {
  struct Case {
    std::string config;
    std::string item;
    std::string installedAs;
  };
  const std::string both = "[DEFAULT_N3]\r\n0=oceanic.dff\r\n1=oceanic.txd\r\n"
                           "[N3]\r\n0=bravura.dff\r\n1=bravura.txd\r\n";
  const std::string noKey0 = "[DEFAULT_N3]\r\n0=oceanic.dff\r\n1=oceanic.txd\r\n"
                             "[N3]\r\n1=bravura.txd\r\n";
  const Case cases[] = {
      {both, "oceanic.dff", "bravura.dff"},
      {both, "OCEANIC.TXD", "bravura.txd"},   // the file name is matched ignoring case
      {both, "oceanic2.txd", "bravura2.txd"}, // a numbered variant follows the model
      {both, "oceanic9.txd", "oceanic9.txd"}, // only the digits 1 to 8 count
      {both, "oceanicx.dff", "oceanicx.dff"},
      {both, "admiral.dff", "admiral.dff"},
      {noKey0, "oceanic2.txd", "oceanic2.txd"},
      {noKey0, "oceanic.txd", "bravura.txd"},
      {"[DEFAULT_N3]\r\n0=oceanic.dff\r\n", "oceanic.dff", "oceanic.dff"}, // no N3 section
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.item);
    WriteArchive(ImgVersion::SA, {{"a.dff", "a"}});
    RunOptions options;
    options.prepare = [&](TVxActionManager &manager) {
      manager.DataConfig.SetDataString(c.config);
    };
    ASSERT_TRUE(InstallItems({Put(c.item, "data")}, options).complete);
    EXPECT_EQ(ReadSA().Names(), (std::vector<std::string>{"a.dff", c.installedAs}));
  }
}

TEST_F(InstallSA, ManualModeExtractsTheFilesAndExplainsTheImport) {
  struct Case {
    std::string language;
    std::string folder;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"EN",
       "Import into IMG",
       {"1) Importing files into the game archive:",
        "Import files from the folder  \"Import into IMG\" with the program IMGTool 2.0 or Crazy "
        "IMG Editor",
        "file(s) oceanic.dff, oceanic.txd into the archive - [Game folder]\\models\\gta3.img",
        "file(s) hud.txd into the archive - [Game folder]\\models\\txd.img", "",
        "You can download IMGTool 2.0 here: https://fennwick.example/tools/imgtool-2.0/",
        "Crazy IMG Editor here:  https://fennwick.example/tools/crazy-img-editor/"}},
      {"RU",
       "Импортировать в IMG",
       {"1) Импорт файлов в игровой архив: ",
        "С помощью программы IMGTool 2.0 или Crazy IMG Editor импортируйте файлы из папки "
        "\"Импортировать в IMG\"",
        "файл(ы) oceanic.dff, oceanic.txd в архив - [Папка с игрой]\\models\\gta3.img",
        "файл(ы) hud.txd в архив - [Папка с игрой]\\models\\txd.img", "",
        "IMGTool 2.0 Вы можете скачать тут: https://fennwick.example/tools/imgtool-2.0/",
        "Crazy IMG Editor тут: https://fennwick.example/tools/crazy-img-editor/"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.language);
    std::filesystem::remove_all(dir.PathOf("game/mod"));
    WriteArchive(ImgVersion::SA, {{"a.dff", "a"}});
    const std::string archive = ReadGame("models/gta3.img");
    const std::string installer = Installer({
        {3, ImgTestBodies::Install({Put("oceanic.dff", "dff"), Put("oceanic.txd", "txd")})},
        {3, ImgTestBodies::Install({{"models\\txd.img", "hud.txd", Data('h', 3000)}})},
    });
    RunOptions options;
    options.autoInstall = false;
    options.language = c.language;
    ASSERT_TRUE(Install(installer, options).complete);
    EXPECT_EQ(ReadGame("models/gta3.img"), archive) << "the game is not touched";
    EXPECT_EQ(ReadGame("mod/" + c.folder + "/models/oceanic.dff"), "dff");
    EXPECT_EQ(ReadGame("mod/" + c.folder + "/models/oceanic.txd"), "txd");
    EXPECT_EQ(ReadGame("mod/" + c.folder + "/models/hud.txd"), Data('h', 3000));
    const std::string readme = ReadGame("mod/readme.txt");
    std::string expected;
    for (const std::string &line : c.lines)
      expected += line + "\r\n";
    EXPECT_NE(readme.find(expected), std::string::npos) << readme;
    EXPECT_EQ(readme.find("2) "), std::string::npos) << "one readme step for all N3 steps";
  }
}

} // namespace
} // namespace kindrel
