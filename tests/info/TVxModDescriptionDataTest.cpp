/*
 * Tests how a mod-description record (V1) is read. The name goes into a label placed inside a
 * frame and shortened to fit, and the description goes into a text label. The record is also kept
 * in the action's DataStream for the uninstaller. SetUp binds the widgets and the manager, and
 * each test then loads a package written by PackageWriter or damaged by hand. The load result and
 * PackageError show how bad sizes are refused.
 */
#include "InfoFixture.h"

#include "actions/info/TVxModDescriptionData.h"
#include "controls/ControlResources.h"
#include "engine/RecordLayout.h"
#include "tests/support/TestBodies.h"

namespace kindrel {
namespace {

class ModDescription : public InfoFixture {
protected:
  void SetUp() override {
    // With the offsets 8 and 4 set below, the name lands at (45, 203) and may use at most 343 - 2
    // * 4 = 335 pixels.
    frame.setGeometry(41, 195, 343, 27);
    name.setFont(ControlResources::UiFont(12, true));
    action.ModNameFrame(&frame);
    action.ModName(&name);
    action.DescriptionText(&description);
    action.TopFirstLabel(8);
    action.LeftFirstLabel(4);
    action.ActionManager(&manager);
  }

  // The window is declared first so it is destroyed last: the child widgets after it go first and
  // leave it, so the window does not delete them a second time.
  QWidget window;
  QWidget frame{&window};
  QLabel name{&window};
  TNbLabel description{&window};
  TVxModDescriptionData action;
};

// One load case. mode is the record's first byte and keptMode the first byte expected in the kept
// DataStream, so an installer's mode 1 is kept as 2.
struct ModeCase {
  const char *label;
  uint8_t mode;
  std::string description;
  bool installator;
  uint8_t keptMode;
};

class ModDescriptionModes : public ModDescription, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModDescriptionModes, SetTheManagerAndKeepTheRecordForTheUninstaller) {
  const ModeCase &c = GetParam();
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(c.mode, "Bravura", c.description));
  ASSERT_TRUE(Load(writer)) << manager.PackageError;

  EXPECT_EQ(manager.Installator, c.installator);
  EXPECT_EQ(action.DataStream.Bytes().at(0), c.keptMode);
  // The kept record is the fixed part plus the description text, so an empty description adds
  // nothing.
  EXPECT_EQ(action.DataStream.Size(), TVxModDescriptionData::RecordSize + c.description.size());
  EXPECT_EQ(manager.DataConfig.ValueExists("MOD_DESCRIPTION", "DESCRIPTION"),
            !c.description.empty());
  EXPECT_EQ(description.isHidden(), c.description.empty());
  EXPECT_FALSE(name.isHidden());
  EXPECT_EQ(name.text(), "Bravura");
}

// The label names each instance, so it must stay unique and use only letters, digits and
// underscores, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, ModDescriptionModes,
                         testing::Values(ModeCase{"installer_kept_as_uninstaller", 1,
                                                  "Two\r\n\r\nparagraphs", true, 2},
                                         ModeCase{"description_size_0", 1, "", true, 2},
                                         ModeCase{"uninstaller", 2, "Text", false, 2}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ModDescription, ANameWiderThanTheFrameIsShortenedWithTheFullNameAsHint) {
  const std::string title = "Bravura Classic Deluxe Edition with the Long Chrome Bumpers of 1987";
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, title));
  ASSERT_TRUE(Load(writer));

  EXPECT_TRUE(name.text().endsWith("...")) << name.text().toStdString();
  EXPECT_LT(name.text().size(), QString::fromStdString(title).size());
  EXPECT_EQ(name.toolTip().toStdString(), title);
  // Within the frame less twice the left offset, placed at the offsets.
  EXPECT_LE(name.fontMetrics().horizontalAdvance(name.text()), 343 - 2 * 4);
  EXPECT_EQ(name.pos(), QPoint(41 + 4, 195 + 8));
}

TEST_F(ModDescription, ANameOfFourCharactersIsNeverShortened) {
  // Ten pixels cannot hold four W's, so the name would be shortened if its length alone did not
  // forbid it.
  frame.resize(10, 27);
  PackageWriter writer;
  writer.AddInfoRecord(1, TestBodies::ModDescription(1, "WWWW"));
  ASSERT_TRUE(Load(writer));
  EXPECT_EQ(name.text(), "WWWW");
  EXPECT_EQ(name.toolTip(), "");
}

TEST_F(ModDescription, OffsetsAreClampedToFourToThirty) {
  // Pairs of given and stored values: 40 is cut to 30, 0 and -5 are raised to 4, and 17 and the
  // bounds themselves pass unchanged.
  const std::pair<int, int> cases[] = {{40, 30}, {0, 4}, {-5, 4}, {17, 17}, {30, 30}, {4, 4}};
  for (const auto &[given, stored] : cases) {
    action.TopFirstLabel(given);
    action.LeftFirstLabel(given);
    EXPECT_EQ(action.TopFirstLabel(), stored) << given;
    EXPECT_EQ(action.LeftFirstLabel(), stored) << given;
  }
}

TEST_F(ModDescription, ADescriptionSizePastThePackageIsALoadErrorNotAnAllocation) {
  PackageBody body = TestBodies::ModDescription(1, "Bravura");
  PackageWriter writer;
  // The record claims 3 GB of description; the package ends after 2066 bytes.
  std::vector<uint8_t> bytes;
  for (const PackageBody::Part &part : body.Parts())
    bytes.insert(bytes.end(), part.bytes.begin(), part.bytes.end());
  // Bytes 2062 to 2065 are the body's last four, the DescriptionSize; 00 00 00 C0 read
  // little-endian is 0xC0000000, which is 3221225472.
  bytes[2062] = 0;
  bytes[2063] = 0;
  bytes[2064] = 0;
  bytes[2065] = 0xC0;
  PackageBody damaged;
  damaged.Bytes(bytes.data(), bytes.size());
  writer.AddInfoRecord(1, damaged);
  EXPECT_FALSE(Load(writer));
  // Offset 12 counts the 8 image bytes and the 4 bytes ahead of the record.
  EXPECT_NE(manager.PackageError.find("record V1 at offset 12 is damaged: DescriptionSize "
                                      "3221225472 needs 3221225472 bytes, only 4 remain"),
            std::string::npos)
      << manager.PackageError;
}

// A description the package does hold is still refused past the bound on
// info texts: a load never allocates a text of any size a package names.
TEST_F(ModDescription, ADescriptionLongerThanAnInfoTextMayBeIsALoadError) {
  const struct {
    size_t size;
    bool loads;
  } cases[] = {
      {RecordLayout::MaxInfoTextSize, true},
      {RecordLayout::MaxInfoTextSize + 1, false},
      {20u << 20, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    // A fresh manager and reader per case keep each load apart from the last one and from the
    // fixture's manager, which is why the file is written and loaded by hand rather than through
    // Load.
    TVxActionManager fresh{files, dialogs};
    TVxModDescriptionData read;
    read.ActionManager(&fresh);
    PackageWriter writer;
    writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Long", std::string(c.size, 'd')));
    PackageBody image;
    image.Bytes("#!image\n");
    const std::string path = dir.PathOf("long.run");
    ASSERT_EQ(writer.Write(path, image), "");
    fresh.FileName = path;
    EXPECT_EQ(fresh.LoadData(), c.loads) << fresh.PackageError;
    if (c.loads) {
      EXPECT_EQ(read.DataStream.Size(), TVxModDescriptionData::RecordSize + c.size);
    } else {
      EXPECT_NE(fresh.PackageError.find("record V1 at offset 12 is damaged: DescriptionSize " +
                                        std::to_string(c.size) +
                                        " is longer than the 1048576 bytes a text may hold"),
                std::string::npos)
          << fresh.PackageError;
      // On refusal only the fixed part was read into DataStream, and the text was never allocated.
      EXPECT_EQ(read.DataStream.Size(), TVxModDescriptionData::RecordSize)
          << "the text was not read";
    }
  }
}

} // namespace
} // namespace kindrel
