#pragma once

#include "LazyPicture.h"

#include "engine/TNbMemIniFile.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kindrel {

// A tabbed grid of pictures with captions: each page is a tab, each image a
// picture with its name under it. Vehicles that another mod has already
// replaced are drawn on their own background with a "replaced" label and
// explain themselves in a hint. Takes no keyboard focus.
class ZephPageGraphicControl : public QWidget {
public:
  struct Image {
    QRect Rect; // set by layout; empty while the image is not shown
    // Decoded when the image is first laid out or asked for: a page holds
    // many more than it shows.
    LazyPicture Picture;
    bool Enabled = true;
    bool AddedEnabled = true; // as added; the replaced list may clear Enabled
    QString Name;
    QString ReplacedBy;
    std::string DataText;
    uint32_t Id = 0;
    bool AlphaReduced = false;
  };
  struct Page {
    QString Caption;
    std::string PageText;
    int Kind = 0;
    std::vector<Image> Images;
    QString ShownCaption; // the caption as the tab shows it
    bool CaptionShortened = false;
  };

  explicit ZephPageGraphicControl(QWidget *parent = nullptr);

  int TabsTop = 0;
  int MaxTabsWidth = 0;
  int MaxWidthTab = 0;
  int TabBufferHeight = 0;
  QColor TabTransparentColor = QColor(255, 0, 255);
  int LineCount = 3;
  int LeftFirstImageMargin = 0;
  int TopFirstImageMargin = 0;
  int TopImageMargin = 0;
  int ImageMargin = 0;
  int LabelDisableDeltaWidth = 0;
  int LabelDisableDeltaTop = 0;
  QString LabelDisableText;
  QColor FontColorDisableImages = Qt::gray;
  QColor TransparentColor = QColor(255, 0, 255);
  bool Transparent = true;
  bool DisabledAlpha = false;
  int DisableAlphaValue = 0;
  QImage BackgroundImage;
  QImage PictureBack;
  QImage PictureBackDisable;
  QImage PictureLabel;
  QImage TabSkin;
  QImage TabSkinMouse;
  QImage ActiveTabSkin;
  QFont FontLabels;
  QColor FontLabelsColor = Qt::white;
  QFont LabelFontDisable;
  QColor LabelFontDisableColor = Qt::black;
  // Per language section ([en], [ru], ...): key 0 the replaced-by text with
  // "<model>", key 1 the replaced label.
  TNbMemIniFile Langs{std::string()};

  std::function<void(ZephPageGraphicControl *Sender, const QString &Name, int Index,
                     const QString &TabName)>
      OnSelect;
  std::function<void(ZephPageGraphicControl *Sender, const QString &Caption, int Index)> OnTabClick;
  std::function<void(ZephPageGraphicControl *Sender, const QString &Name, uint32_t Id,
                     const QString &TabName, int Index, const std::string &Data)>
      OnImageClick;

  // Adds a page captioned from its page text ([kind] language, else [kind]
  // en, else "All") and returns its index.
  int AddPage(const std::string &pageText, int kind, const std::string &language);
  // Appends the picture to a page, shared, not decoded; nothing without
  // pages. A picture that cannot be decoded leaves its image blank.
  void AddImage(const QString &name, int page, const LazyPicture &picture, bool enabled,
                const QString &replacedBy, const std::string &dataText, uint32_t id);
  // Re-captions the pages, renames and sorts the images and takes the
  // replaced label for the language.
  void SetLanguage(const std::string &language);
  // "id=mod name" lines: the vehicles other mods have replaced.
  void SetDisabledNames(const QStringList &list);
  void SetActiveTab(int index);
  // Scrolls the images up by position pixels.
  void Scroll(int position);
  int GetScrollCount() const;
  QImage GetPreparedPicture(int image, int page, bool raw) const;
  QImage DrawMainPicture(const QImage &picture, bool normal) const;
  QImage FGetPicture(int index) const;

  int ActiveTab() const { return activeTab_; }
  int HoverTab() const { return hoverTab_; }
  int Offset() const { return offset_; }
  const std::vector<Page> &Pages() const { return pages_; }
  const std::string &Language() const { return language_; }
  // The hint shown now; empty when hidden.
  const QString &CurrentHint() const { return hint_; }

  // Geometry, as painting uses it.
  int HeaderHeight() const;
  static int VisibleCount(int lineCount, int offset, int pictureHeight, int controlHeight,
                          int headerHeight, int imageCount);
  static QRect ImageRect(int index, int lineCount, const QSize &firstPicture, const QSize &picture,
                         int leftFirstImageMargin, int imageMargin, int topImageMargin,
                         int headerHeight, int offset);
  static int TabExtraWidth(int controlWidth, int maxTabsWidth, int maxWidthTab, int skinWidth,
                           int tabCount);
  static int ScrollCount(int controlHeight, int tabSkinHeight, int topFirstImageMargin,
                         int topImageMargin, int lineCount, int pictureHeight, int imageCount);
  // Each alpha byte a becomes a - trunc(a * percent / 100), not below 0.
  static void ReduceAlpha(QImage &image, int percent);
  // The replaced-by text of an image id for the current language; empty
  // when the id is not in the replaced list.
  QString ReplacedByText(uint32_t id) const;
  // Sets the rectangles, replaced-by texts and enabled flags of the active
  // page's visible images, and the tabs' shown captions.
  void LayoutImages();
  void LayoutTabs();
  int TabWidth() const;
  int TabAt(const QPoint &point) const;
  int ImageAt(const QPoint &point) const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  // Names the pages and images in language_ and sorts the images.
  void Rename();
  QString LangText(const char *key) const;
  void ShowHint(const QString &text, const QPoint &at);
  void PaintImages(class QPainter &painter);
  void PaintTabs(class QPainter &painter);
  int TabStripBottom() const;
  int ClickTop() const;

  std::vector<Page> pages_;
  QStringList disabledNames_;
  std::string language_ = "en";
  // The language the names were last read in; false once pages or images
  // came after.
  std::string namedIn_;
  bool named_ = false;
  int activeTab_ = 0;
  int hoverTab_ = -1;
  int offset_ = 0;
  QString hint_;
  QImage keyedBackground_;
  qint64 keyedFrom_ = 0;
  QColor keyedColour_;
};

} // namespace kindrel
