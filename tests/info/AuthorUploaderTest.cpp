/*
 * Checks two info actions that show package details in labels: the author header, with a caption
 * and a text row each for name, mail and web site, and the uploader line. Loading info records 3
 * and 4 stores the values in the manager's DataConfig and keeps the author record at its fixed
 * size. It lays out the non-empty rows inside a frame, one below the other, starting 4 pixels
 * below the frame's top, with each text 4 pixels after its caption. RefreshDataControls after a
 * language change sets the captions anew and shortens a long web address again to fit the room
 * left.
 */
#include "InfoFixture.h"

#include "actions/info/TVxCustomHeaderData.h"
#include "actions/info/TVxUpploaderDescriptionData.h"
#include "controls/ControlResources.h"
#include "tests/support/InfoBodies.h"

namespace kindrel {
namespace {

using Row = TVxCustomHeaderData::Row;

class AuthorHeader : public InfoFixture {
protected:
  // Positions are measured against this frame at (44, 34), 156 wide. All labels share one font
  // size, so their widths compare.
  void SetUp() override {
    frame.setGeometry(44, 34, 156, 33);
    for (int row = 0; row < TVxCustomHeaderData::RowCount; ++row) {
      captions[row].setParent(&window);
      texts[row].setParent(&window);
      captions[row].setFont(ControlResources::UiFont(11));
      texts[row].setFont(ControlResources::UiFont(11));
      header.Caption(Row(row), &captions[row]);
      header.Text(Row(row), &texts[row]);
    }
    header.AutorDataFrame(&frame);
    uploader.UploaderCaption(&uploaderCaption);
    uploader.UploaderText(&uploaderText);
    uploader.UploaderDataFrame(&uploaderFrame);
    uploaderFrame.setGeometry(44, 84, 156, 33);
    uploaderCaption.move(44, 88);
    header.ActionManager(&manager);
    uploader.ActionManager(&manager);
    // English is chosen so the captions come from the EN phrases.
    manager.CurrentLanguage("EN");
  }

  // Record 3 carries the author, record 4 the uploader's name.
  bool LoadAuthor(const std::string &name, const std::string &mail, const std::string &web) {
    PackageWriter writer;
    writer.AddInfoRecord(3, InfoBodies::Author(name, mail, web));
    writer.AddInfoRecord(4, InfoBodies::Uploader("kettle_rider"));
    return Load(writer);
  }

  // window is declared first because the members below take its address as parent.
  QWidget window;
  QWidget frame{&window};
  QLabel captions[3];
  QLabel texts[3];
  QWidget uploaderFrame{&window};
  QLabel uploaderCaption{&window};
  QLabel uploaderText{&window};
  TVxCustomHeaderData header;
  TVxUpploaderDescriptionData uploader;
};

TEST_F(AuthorHeader, ValuesGoToDataConfigAndTheRecordIsKeptAsRead) {
  ASSERT_TRUE(LoadAuthor("Mara", "mara@example.org", "www.example.org")) << manager.PackageError;
  EXPECT_EQ(manager.DataConfig.ReadString("AUTOR_DESCRIPTION", "AUTOR_NAME", "?"), "Mara");
  EXPECT_EQ(manager.DataConfig.ReadString("AUTOR_DESCRIPTION", "AUTOR_MAIL", "?"),
            "mara@example.org");
  EXPECT_EQ(manager.DataConfig.ReadString("AUTOR_DESCRIPTION", "AUTOR_WEB", "?"),
            "www.example.org");
  EXPECT_EQ(manager.DataConfig.ReadString("UPLOADER_DESCRIPTION", "UPLOADER_NAME", "?"),
            "kettle_rider");
  EXPECT_EQ(header.GetDataSize(), TVxCustomHeaderData::RecordSize);
  // The mail field starts at byte 1024 of the record.
  EXPECT_EQ(std::string(header.DataStream.Bytes().begin() + 1024,
                        header.DataStream.Bytes().begin() + 1040),
            "mara@example.org");
  EXPECT_EQ(uploader.GetDataSize(), TVxUpploaderDescriptionData::RecordSize);
}

TEST_F(AuthorHeader, AnEmptyMailLeavesItsRowHiddenAndTheWebRowMovesUp) {
  ASSERT_TRUE(LoadAuthor("Mara", "", "www.example.org"));
  EXPECT_TRUE(captions[Row::EMailRow].isHidden());
  EXPECT_TRUE(texts[Row::EMailRow].isHidden());
  ASSERT_FALSE(captions[Row::WebRow].isHidden());
  EXPECT_EQ(captions[Row::AutorRow].text(), "Autor:");
  EXPECT_EQ(captions[Row::WebRow].text(), "Web Site to Autor:");
  // With the mail row hidden, the web row sits directly below the author row: at 34 + 4 plus the
  // author caption's height.
  EXPECT_EQ(captions[Row::AutorRow].y(), 34 + 4);
  EXPECT_EQ(captions[Row::WebRow].y(), 34 + 4 + captions[Row::AutorRow].height());
  EXPECT_EQ(captions[Row::WebRow].x(), 44);
  EXPECT_EQ(texts[Row::WebRow].x(), 44 + captions[Row::WebRow].width() + 4);
  EXPECT_EQ(texts[Row::WebRow].y(), captions[Row::WebRow].y());
}

TEST_F(AuthorHeader, WithoutAnyFieldNoRowIsShownAndTheFrameHoldsNothing) {
  ASSERT_TRUE(LoadAuthor("", "", ""));
  for (const QLabel &caption : captions)
    EXPECT_TRUE(caption.isHidden());
  // With no visible row, the frame is 0 high.
  EXPECT_EQ(frame.height(), 0);
}

TEST_F(AuthorHeader, TheFrameTakesTheHeightOfItsRows) {
  ASSERT_TRUE(LoadAuthor("Mara", "", "www.example.org"));
  EXPECT_EQ(frame.y(), 34);
  // The frame's height is the 4-pixel margin plus the height of each visible caption.
  EXPECT_EQ(frame.height(), 4 + captions[Row::AutorRow].height() + captions[Row::WebRow].height());
}

TEST_F(AuthorHeader, AWebAddressTooWideIsShortenedAndShortenedAnewForAnotherCaption) {
  const std::string web = "www.fennwick.com/authors/mara-lindqvist/vehicles";
  ASSERT_TRUE(LoadAuthor("Mara", "", web));
  QLabel &value = texts[Row::WebRow];
  EXPECT_TRUE(value.text().endsWith("...")) << value.text().toStdString();
  EXPECT_EQ(value.toolTip().toStdString(), web);
  // The room for the text is the frame width less the caption width and the 4-pixel gap.
  const int englishRoom = 156 - captions[Row::WebRow].width() - 4;
  EXPECT_LE(value.fontMetrics().horizontalAdvance(value.text()), englishRoom);
  const QString english = value.text();

  manager.CurrentLanguage("DE");
  header.RefreshDataControls();
  EXPECT_EQ(captions[Row::WebRow].text(), "Seite:");
  // Shortening starts again from the full address, so the shorter German caption yields a longer
  // text.
  EXPECT_GT(value.text().size(), english.size()) << "the shorter caption leaves more room";
  EXPECT_LE(value.fontMetrics().horizontalAdvance(value.text()),
            156 - captions[Row::WebRow].width() - 4);
  EXPECT_EQ(value.toolTip().toStdString(), web);
}

TEST_F(AuthorHeader, CentredRowsSitInTheMiddleOfTheFrame) {
  header.LabelsCenter = true;
  ASSERT_TRUE(LoadAuthor("Mara", "", ""));
  const QLabel &caption = captions[Row::AutorRow];
  const QLabel &value = texts[Row::AutorRow];
  // When centred, a row of caption and text is placed so its middle meets the frame's middle at 44
  // + 78.
  EXPECT_EQ(caption.x(), 44 + 156 / 2 - (caption.width() + value.width()) / 2);
}

TEST_F(AuthorHeader, TheUploaderRowKeepsItsTopBesideItsCaption) {
  ASSERT_TRUE(LoadAuthor("Mara", "", ""));
  EXPECT_FALSE(uploaderCaption.isHidden());
  EXPECT_EQ(uploaderCaption.text(), "Uploader:");
  // The uploader caption keeps the spot set in SetUp, and layout places only the text, 4 pixels
  // after it.
  EXPECT_EQ(uploaderCaption.pos(), QPoint(44, 88));
  EXPECT_EQ(uploaderText.pos(), QPoint(44 + uploaderCaption.width() + 4, 88));
  EXPECT_EQ(uploaderText.text(), "kettle_rider");
  manager.CurrentLanguage("RU");
  uploader.RefreshDataControls();
  EXPECT_EQ(uploaderCaption.text(), "Добавил:");
}

TEST_F(AuthorHeader, TheUploaderFrameShowsOnlyWithAName) {
  const struct {
    const char *what;
    bool record;
    std::string name;
  } cases[] = {{"no uploader record", false, ""},
               {"an empty name", true, ""},
               {"a name", true, "kettle_rider"}};
  for (const auto &c : cases) {
    // A new action and frame for each case, so no state carries over from the previous one.
    TVxUpploaderDescriptionData fresh;
    QWidget shownFrame{&window};
    fresh.UploaderDataFrame(&shownFrame);
    fresh.ActionManager(&manager);
    PackageWriter writer;
    writer.AddInfoRecord(3, InfoBodies::Author("Mara", "", ""));
    if (c.record)
      writer.AddInfoRecord(4, InfoBodies::Uploader(c.name));
    // Replacing the list leaves only the header and this case's action to receive the load.
    manager.InfoActions = {&header, &fresh};
    ASSERT_TRUE(Load(writer)) << c.what;
    // The frame hides when the name is empty, with or without a record.
    EXPECT_EQ(shownFrame.isHidden(), c.name.empty()) << c.what;
  }
}

TEST_F(AuthorHeader, PhraseTablesSpeakEveryLanguage) {
  const struct {
    const char *language;
    const char *phrases[4];
  } tables[] = {
      {"ru", {"Автор:", "Email:", "Сайт автора:", "Добавил:"}},
      {"en", {"Autor:", "Email:", "Web Site to Autor:", "Uploader:"}},
      {"fr", {"Auteur:", "Email:", "Site:", "Mis a jour par:"}},
      {"de", {"Der Autor:", "Email:", "Seite:", "Uploader:"}},
  };
  for (const auto &table : tables) {
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(header.rLangPhrase(n, table.language), table.phrases[n - 1]) << table.language;
    // The uploader's phrase 1 is the same text as the header's phrase 4.
    EXPECT_EQ(uploader.rLangPhrase(1, table.language), table.phrases[3]) << table.language;
  }
}

} // namespace
} // namespace kindrel
