/*
 * Tests the vehicle-replacement record (V6). Its pages of vehicles fill a picker grid, and the
 * chosen vehicle's data is written into the manager's DataConfig under step sections, next to a
 * DEFAULT_ copy of the package's default vehicle. The choice is kept in DataStream in a
 * one-vehicle default form for the uninstaller, which Kept parses back. Tests that skip BindWindow
 * load with no widgets bound; with it, the caption, name, button and main picture are checked too.
 * LoadPackage feeds hand-made bytes to show which damaged field a load error names.
 */
#include "InfoFixture.h"

#include "actions/info/TVxReplaseModel.h"
#include "controls/KindrelSkins.h"
#include "engine/LittleEndian.h"
#include "platform/posix/PosixRegistry.h"
#include "tests/support/InfoBodies.h"

#include <map>

namespace kindrel {
namespace {

using InfoBodies::Model;
using InfoBodies::Page;
using InfoBodies::VehicleData;

// Page text in the package's section form; for example, PageText(2, "Cars") gives "[2]\r\nen =
// Cars\r\n".
std::string PageText(int kind, const std::string &en) {
  return "[" + std::to_string(kind) + "]\r\nen = " + en + "\r\n";
}

class ReplaseModel : public InfoFixture {
protected:
  void SetUp() override {
    action.ActionManager(&manager);
    manager.CurrentLanguage("EN");
  }

  void BindWindow() {
    KindrelSkins::Picker(grid);
    grid.resize(792, 736);
    action.PageGraphicControl(&grid);
    action.ReplaceButton(&button);
    action.MainImage(&mainImage);
    frame.setGeometry(229, 126, 156, 25);
    action.ModelDataFrame(&frame);
    action.ModelCaption(&caption);
    action.ModelText(&text);
    // The button starts hidden, so the tests can tell that a load offering a choice shows it and
    // the uninstaller form does not.
    button.hide();
  }

  Model Vehicle(uint32_t id, const std::string &en, const std::string &file,
                const std::string &handling, const std::string &ru = {}) {
    // The picture's hue is the id modulo 360, so a pixel tells which vehicle is shown. For
    // example, 1414 gives 334, while 400 and 1480 both give 40.
    return {id, Picture("PNG", QColor::fromHsv(int(id % 360), 200, 200)),
            VehicleData(id, en, ru, file, handling)};
  }

  // Pages "all" (kind 1), cars (1414 Oceanic, 1480 Admiral) and jeeps (400).
  std::vector<Page> ThreePages() {
    // The kind-1 page has no vehicles of its own; the load fills it from the pages after it.
    return {{1, PageText(1, "All"), {}},
            {2,
             PageText(2, "Cars"),
             {Vehicle(1414, "Oceanic", "oceanic", "OCEANIC", "Оушеник"),
              Vehicle(1480, "Admiral", "admiral", "ADMIRAL")}},
            {3, PageText(3, "Jeeps"), {Vehicle(400, "Landstalker", "landstal", "LANDSTAL")}}};
  }

  bool LoadPages(uint32_t defaultModel, const std::vector<Page> &pages) {
    PackageWriter writer;
    writer.AddInfoRecord(6, InfoBodies::ReplaceModels(defaultModel, pages));
    return Load(writer);
  }

  std::string Config(const std::string &section, const std::string &key) {
    return manager.DataConfig.ReadString(section, key, "<none>");
  }

  // The default-form record the uninstaller receives, as read back.
  struct Kept {
    uint32_t blockCount, marker, id;
    std::string picture, data;
  };
  // Layout read here: three 32-bit values at 0, 4 and 8, the picture size at 12 and the data size
  // at 16, then the picture and data bytes. The total must therefore be 20 plus both sizes.
  Kept KeptRecord() const {
    const std::vector<uint8_t> &b = action.DataStream.Bytes();
    EXPECT_GE(b.size(), 20u);
    Kept kept{LittleEndian::ReadU32(&b[0]),
              LittleEndian::ReadU32(&b[4]),
              LittleEndian::ReadU32(&b[8]),
              {},
              {}};
    const uint32_t pictureSize = LittleEndian::ReadU32(&b[12]);
    const uint32_t dataSize = LittleEndian::ReadU32(&b[16]);
    EXPECT_EQ(b.size(), 20u + pictureSize + dataSize);
    kept.picture.assign(b.begin() + 20, b.begin() + 20 + pictureSize);
    kept.data.assign(b.begin() + 20 + pictureSize, b.end());
    return kept;
  }

  // The colour in the middle of the main window's vehicle picture.
  QRgb MainPictureColour() const {
    const QImage shown = mainImage.pixmap().toImage();
    // A label with no pixmap gives a null image, which is reported as colour 0.
    return shown.isNull() ? 0 : shown.pixel(shown.rect().center());
  }

  // The window comes first, so its children are destroyed before it and not deleted twice.
  QWidget window;
  ZephPageGraphicControl grid{&window};
  ZephStechButton button{&window};
  QLabel mainImage{&window};
  QWidget frame{&window};
  QLabel caption{&window};
  QLabel text{&window};
  TVxReplaseModel action;
};

TEST_F(ReplaseModel, UntouchedTheDefaultVehicleIsInstalledAndKeptInDefaultForm) {
  const auto pages = ThreePages();
  ASSERT_TRUE(LoadPages(1414, pages)) << manager.PackageError;

  // With no choice made, the default vehicle 1414 is both the chosen copy and the DEFAULT_ copy.
  EXPECT_EQ(Config("RPM", "REPLASE_MODEL"), "1414");
  EXPECT_EQ(Config("RPM", "REPLASE_MODEL_NAME"), "Oceanic");
  EXPECT_EQ(Config("N3", "1"), "oceanic.txd");
  EXPECT_EQ(Config("DEFAULT_N3", "1"), "oceanic.txd");
  EXPECT_EQ(Config("DEFAULT_N6", "2"), "OCEANIC");
  const Kept kept = KeptRecord();
  EXPECT_EQ(kept.blockCount, 1u);
  EXPECT_EQ(kept.marker, 0u);
  EXPECT_EQ(kept.id, 1414u);
  // The kept picture must be the bytes as stored, not taken from the decoded image.
  EXPECT_EQ(kept.picture, pages[1].models[0].picture) << "the picture as the package stored it";
  EXPECT_EQ(kept.data, pages[1].models[0].data);
  EXPECT_TRUE(action.OffersChoice());
  EXPECT_FALSE(action.MainPicture().isNull());
}

TEST_F(ReplaseModel, TheLastChoiceIsWhatTheStepsLookUpAndTheDefaultsStay) {
  ASSERT_TRUE(LoadPages(1414, ThreePages()));
  // Choosing twice checks that the second choice replaces the first rather than adding to it.
  ASSERT_TRUE(action.Choose(1414));
  ASSERT_TRUE(action.Choose(1480));

  // As the settings action looks its link number up.
  EXPECT_EQ(Config("N6", "2"), "ADMIRAL");
  EXPECT_EQ(Config("N3", "0"), "admiral.dff");
  // The DEFAULT_ sections still hold the package's default vehicle, 1414, after another choice.
  EXPECT_EQ(Config("DEFAULT_N6", "2"), "OCEANIC");
  EXPECT_EQ(Config("RPM", "REPLASE_MODEL"), "1480");
  EXPECT_EQ(Config("RPM", "REPLASE_MODEL_NAME"), "Admiral");
  EXPECT_EQ(KeptRecord().id, 1480u);
  EXPECT_EQ(action.SelectedModel, 1480u);
  // 999 is on no page, so Choose refuses it and the selection stays at 1480.
  EXPECT_FALSE(action.Choose(999)) << "not offered";
  EXPECT_EQ(action.SelectedModel, 1480u);
}

TEST_F(ReplaseModel, EveryStepSectionOfTheDefaultCopyIsRenamedInAnyLetterCase) {
  // Hand-written data with a lower-case [n3] section and a "[n9" inside a value, to pin down how
  // far the DEFAULT_ renaming reaches.
  Model odd{7, Picture("PNG"),
            "[7]\r\nen = Odd\r\n[n3]\r\n0 = odd.dff\r\n[N6]\r\n2 = [n9 inside a value\r\n"};
  ASSERT_TRUE(LoadPages(7, {{2, PageText(2, "Cars"), {odd}}}));
  EXPECT_EQ(Config("DEFAULT_N3", "0"), "odd.dff");
  // The renaming also rewrites a "[n9" found inside a value, as this expectation fixes.
  EXPECT_EQ(Config("DEFAULT_N6", "2"), "[DEFAULT_N9 inside a value");
  EXPECT_EQ(Config("N6", "2"), "[n9 inside a value") << "the chosen copy stays as it is";
}

TEST_F(ReplaseModel, ANameMissingInTheLanguageFallsBackToEnglish) {
  BindWindow();
  // The vehicles carry only en and ru names, so German shows English. Switching to Russian after
  // the load updates the name, caption and button at once.
  manager.CurrentLanguage("DE");
  ASSERT_TRUE(LoadPages(1414, ThreePages()));
  EXPECT_EQ(text.text(), "Oceanic");
  EXPECT_FALSE(text.isHidden());
  manager.CurrentLanguage("RU");
  EXPECT_EQ(text.text(), "Оушеник");
  EXPECT_EQ(caption.text(), "Заменяет:");
  EXPECT_EQ(button.Caption(), "Изменить");
  EXPECT_FALSE(button.isHidden());
}

TEST_F(ReplaseModel, TheAllPageGetsTheVehiclesOfThePagesAfterIt) {
  BindWindow();
  auto pages = ThreePages();
  ASSERT_TRUE(LoadPages(1414, pages));
  ASSERT_EQ(grid.Pages().size(), 3u);
  // The all page holds the 3 vehicles of the cars and jeeps pages.
  EXPECT_EQ(grid.Pages()[0].Images.size(), 3u);

  // A kind-1 page read after the cars only gets the jeeps.
  std::swap(pages[0], pages[1]);
  // A second action, grid and manager read the swapped pages, so the fixture's action takes no
  // part in this load.
  TVxReplaseModel second;
  ZephPageGraphicControl secondGrid;
  second.PageGraphicControl(&secondGrid);
  TVxActionManager other(files, dialogs);
  second.ActionManager(&other);
  PackageWriter writer;
  writer.AddInfoRecord(6, InfoBodies::ReplaceModels(1414, pages));
  PackageBody image;
  image.Bytes("#!image\n");
  ASSERT_EQ(writer.Write(dir.PathOf("second.run"), image), "");
  other.FileName = dir.PathOf("second.run");
  ASSERT_TRUE(other.LoadData());
  ASSERT_EQ(secondGrid.Pages().size(), 3u);
  ASSERT_EQ(secondGrid.Pages()[1].Kind, 1);
  ASSERT_EQ(secondGrid.Pages()[1].Images.size(), 1u);
  EXPECT_EQ(secondGrid.Pages()[1].Images[0].Id, 400u);
}

TEST_F(ReplaseModel, ADamagedPictureLeavesItsVehicleInPlaceBlank) {
  BindWindow();
  Model broken = Vehicle(1480, "Admiral", "admiral", "ADMIRAL");
  // Twenty bytes of a PNG cannot decode, yet the load must still succeed.
  broken.picture.resize(20);
  ASSERT_TRUE(LoadPages(1480, {{2, PageText(2, "Cars"), {broken}}})) << manager.PackageError;
  ASSERT_EQ(action.Models().size(), 1u);
  EXPECT_TRUE(action.Models()[0].Picture.Image().isNull());
  ASSERT_EQ(grid.Pages()[0].Images.size(), 1u);
  // The broken vehicle has no prepared picture, but its cell is still there.
  EXPECT_TRUE(grid.GetPreparedPicture(0, 0, true).isNull());
  EXPECT_EQ(KeptRecord().picture, broken.picture) << "the bytes still go to the uninstaller";
  EXPECT_EQ(Config("N6", "2"), "ADMIRAL");
}

// A start decodes the picture the main window shows and no other; the
// others are decoded as they are shown, and still show.
TEST_F(ReplaseModel, OnlyTheShownVehiclesPictureIsDecoded) {
  BindWindow();
  const auto pages = ThreePages();
  ASSERT_TRUE(LoadPages(1414, pages));
  std::map<uint32_t, bool> decoded;
  // Collected into a map by id, so the check does not depend on the order of Models().
  for (const TVxReplaseModel::Model &model : action.Models())
    decoded[model.Id] = model.Picture.IsDecoded();
  EXPECT_EQ(decoded, (std::map<uint32_t, bool>{{400, false}, {1414, true}, {1480, false}}));
  // The main window shows the default vehicle's picture, with hue 334.
  EXPECT_EQ(MainPictureColour(), QColor::fromHsv(1414 % 360, 200, 200).rgb());

  // Choosing decodes the new vehicle's picture when it is needed, and the main window switches to
  // it.
  ASSERT_TRUE(action.Choose(1480));
  EXPECT_EQ(MainPictureColour(), QColor::fromHsv(1480 % 360, 200, 200).rgb());
  const TVxReplaseModel::Model &admiral = action.Models()[1];
  ASSERT_EQ(admiral.Id, 1480u);
  EXPECT_TRUE(admiral.Picture.IsDecoded());
  EXPECT_EQ(admiral.Picture.Bytes(), pages[1].models[1].picture) << "kept as stored";
  EXPECT_EQ(KeptRecord().picture, pages[1].models[1].picture);
}

TEST_F(ReplaseModel, ReplacedVehiclesAreMarkedFromTheRegistry) {
  BindWindow();
  PosixRegistry registry(dir.PathOf("registry.sqlite3"));
  const std::string key = "SOFTWARE\\Fennwick\\GTA San Andreas\\ABC\\models";
  // Under the models key, 1480 has a name, 400 an empty name and 401 only another value, so only
  // 1480 counts as replaced.
  registry.WriteString(RootKey::LocalMachine, key + "\\1480", "name", "Admiral Deluxe");
  registry.WriteString(RootKey::LocalMachine, key + "\\400", "name", "");
  registry.WriteString(RootKey::LocalMachine, key + "\\401", "other", "Not a name");
  action.RegistryPort = &registry;
  // Phrase 0 gives the replaced-by text, with <model> filled in from the registry name.
  grid.Langs.SetDataString("[en]\n0=Model is replaced by <model>\n1=Replaced\n");
  ASSERT_TRUE(LoadPages(1414, ThreePages()));

  // The account is given after the load and the grid's marks follow it; pointing at a missing key
  // below clears them again.
  action.SetAccount("name", key);
  EXPECT_EQ(action.ReplacedModels(), std::vector<std::string>{"1480=Admiral Deluxe"});
  EXPECT_EQ(grid.ReplacedByText(1480), "Model is replaced by Admiral Deluxe");
  EXPECT_EQ(grid.ReplacedByText(400), "");
  EXPECT_TRUE(action.Choose(1480)) << "a replaced vehicle can still be chosen";

  action.SetAccount("name", "SOFTWARE\\Fennwick\\missing");
  EXPECT_TRUE(action.ReplacedModels().empty());
  EXPECT_EQ(grid.ReplacedByText(1480), "");
}

TEST_F(ReplaseModel, TheUninstallersFormShowsTheVehicleWithoutAChoice) {
  BindWindow();
  const Model chosen = Vehicle(1480, "Admiral", "admiral", "ADMIRAL");
  PackageWriter writer;
  // DefaultModel builds the one-vehicle form that KeptRecord reads, as an uninstaller receives it.
  const PackageBody body = InfoBodies::DefaultModel(chosen);
  writer.AddInfoRecord(6, body);
  ASSERT_TRUE(Load(writer));
  EXPECT_EQ(action.SelectedModel, 1480u);
  EXPECT_EQ(Config("RPM", "REPLASE_MODEL"), "1480");
  // In this form the RPM keys are written but no N3 step section is.
  EXPECT_FALSE(manager.DataConfig.SectionExists("N3")) << "an uninstaller offers no choice";
  EXPECT_TRUE(button.isHidden());
  EXPECT_FALSE(action.OffersChoice());
  EXPECT_EQ(KeptRecord().data, chosen.data);
  EXPECT_EQ(KeptRecord().picture, chosen.picture);
  EXPECT_EQ(text.text(), "Admiral");
}

TEST_F(ReplaseModel, ALongNameIsShortenedCentredInItsFrameAndTheNextNameShownWhole) {
  BindWindow();
  auto pages = ThreePages();
  pages[1].models[1] =
      Vehicle(1480, "Admiral Presidential Limousine Stretch", "admiral", "ADMIRAL");
  ASSERT_TRUE(LoadPages(1480, pages));
  EXPECT_TRUE(text.text().endsWith("...")) << text.text().toStdString();
  EXPECT_EQ(text.toolTip(), "Admiral Presidential Limousine Stretch");
  // The caption and name are centred as one block in the 156-pixel frame at x 229. The caption
  // starts at 229 + 78 less half their joint width, and the name 4 pixels after it.
  EXPECT_EQ(caption.x(), 229 + 156 / 2 - (caption.width() + text.width()) / 2);
  EXPECT_EQ(text.x(), caption.x() + caption.width() + 4);

  // Choosing a short name afterwards shows it whole and drops the hint left by the long one.
  ASSERT_TRUE(action.Choose(400));
  EXPECT_EQ(text.text(), "Landstalker");
  EXPECT_EQ(text.toolTip(), "") << "no hint when the name fits";
}

TEST_F(ReplaseModel, FinishHidesTheButton) {
  BindWindow();
  ASSERT_TRUE(LoadPages(1414, ThreePages()));
  ASSERT_FALSE(button.isHidden());
  action.Finish();
  EXPECT_TRUE(button.isHidden());
}

TEST_F(ReplaseModel, CountsAndSizesPastThePackageAreALoadErrorNamingTheField) {
  // The head is a leading 1, "V", type 6 and BlockCount 1 at file offset 17, then two 32-bit
  // values. The PageCount that follows sits at offset 29, which is the 8 image bytes plus 21.
  const std::string head = std::string("\1\0\0\0V\6\0\0\0", 9) + std::string("\1\0\0\0", 4) +
                           std::string("\x08\x4E\x03\0", 4) + std::string("\x86\x05\0\0", 4);
  // Page 0 starts at 31 with a 2-byte kind, then ModelCount, then text size. Model 0 follows at 41
  // with its id, PictureSize and DataSize. Each case names sizes that a package this short cannot
  // hold.
  const struct {
    const char *label;
    std::string body;
    const char *message;
  } cases[] = {
      {"page count", std::string("\xFF\xFF", 2), "PageCount 65535 in BlockCount 1 at offset 17"},
      {"text size",
       std::string("\1\0", 2) + std::string("\2\0", 2) + std::string("\0\0\0\0", 4) +
           std::string("\xFF\xFF\xFF\x7F", 4),
       "text size 2147483647 of page 0 at offset 31"},
      {"model count",
       std::string("\1\0", 2) + std::string("\2\0", 2) + std::string("\xFF\xFF\xFF\x0F", 4) +
           std::string("\0\0\0\0", 4),
       "ModelCount 268435455 of page 0 at offset 31"},
      {"picture size",
       std::string("\1\0", 2) + std::string("\2\0", 2) + std::string("\1\0\0\0", 4) +
           std::string("\0\0\0\0", 4) + std::string("\x86\x05\0\0", 4) +
           std::string("\0\0\0\xF0", 4) + std::string("\0\0\0\x10", 4),
       "PictureSize 4026531840 and DataSize 268435456 of model 0 of page 0 at offset 41"},
  };
  for (const auto &c : cases) {
    // Four zero bytes follow the body, where a package holds its step count.
    EXPECT_FALSE(LoadPackage(head + c.body + std::string(4, '\0'))) << c.label;
    EXPECT_NE(
        manager.PackageError.find(std::string("record V6 at offset 12 is damaged: ") + c.message),
        std::string::npos)
        << c.label << ": " << manager.PackageError;
  }
}

TEST_F(ReplaseModel, PhraseTableAndPickerTexts) {
  const struct {
    const char *language, *replaces, *change;
  } rows[] = {{"ru", "Заменяет:", "Изменить"},
              {"en", "Replaces:", "Change"},
              {"fr", "Заменяет:", ""},
              {"de", "Ersetzt:", "Veraendern"}};
  for (const auto &row : rows) {
    // French has no "Change" phrase, and its "Replaces" comes back in Russian; the button below
    // still gets the English caption.
    EXPECT_EQ(action.rLangPhrase(1, row.language), row.replaces) << row.language;
    EXPECT_EQ(action.rLangPhrase(2, row.language), row.change) << row.language;
  }
  BindWindow();
  ASSERT_TRUE(LoadPages(1414, ThreePages()));
  manager.CurrentLanguage("FR");
  EXPECT_EQ(button.Caption(), "Change") << "no blank button in French";
}

} // namespace
} // namespace kindrel
