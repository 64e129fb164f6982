/*
 * Holds pages of images and names them from INI text per language. It lays out the active page's
 * images in a grid of LineCount columns under a tab strip, and turns mouse input into tab
 * switches, hints and click callbacks. Pages and images are added first; SetLanguage then reads
 * captions and names from each item's own INI text and sorts each page's images by name, skipping
 * that work when nothing was added since the last read in the same language. The static geometry
 * helpers take plain numbers, and LayoutImages feeds them the widget's state, storing each visible
 * image's rectangle for ImageAt to test.
 */
#include "ZephPageGraphicControl.h"

#include "TextShortening.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace kindrel {

namespace {

// Lowercases byte by byte, so a language passed as "EN" reads the same key as "en".
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Parses the INI text anew on each call, reads the lowercased language key of the section, then
// key en, and returns otherwise when both are missing or empty.
QString FromIni(const std::string &text, const std::string &section, const std::string &language,
                const QString &otherwise) {
  TNbMemIniFile ini{std::string()};
  ini.SetDataString(text);
  std::string value = ini.ReadString(section, Lower(language), "");
  if (value.empty()) {
    value = ini.ReadString(section, "en", "");
  }
  return value.empty() ? otherwise : QString::fromStdString(value);
}

// Inner room kept free on both sides of a tab's caption.
constexpr int TabTextPadding = 8;

} // namespace

ZephPageGraphicControl::ZephPageGraphicControl(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

int ZephPageGraphicControl::AddPage(const std::string &pageText, int kind,
                                    const std::string &language) {
  Page page;
  page.PageText = pageText;
  page.Kind = kind;
  // The page is captioned in the language passed here; Rename later uses this caption as its
  // fallback, so a missing key keeps it rather than going back to "All".
  page.Caption = FromIni(pageText, std::to_string(kind), language, QStringLiteral("All"));
  pages_.push_back(std::move(page));
  // Marks the names stale, so the next SetLanguage rereads and re-sorts even when the language is
  // unchanged.
  named_ = false;
  update();
  return int(pages_.size()) - 1;
}

void ZephPageGraphicControl::AddImage(const QString &name, int page, const LazyPicture &picture,
                                      bool enabled, const QString &replacedBy,
                                      const std::string &dataText, uint32_t id) {
  // An out-of-range page index drops the image with no notice.
  if (pages_.empty() || page < 0 || page >= int(pages_.size())) {
    return;
  }
  Image image;
  image.Picture = picture;
  image.Enabled = enabled;
  // The value as added is kept apart so LayoutImages can enable the image again when its id leaves
  // the replaced list.
  image.AddedEnabled = enabled;
  image.Name = name;
  image.ReplacedBy = replacedBy;
  image.DataText = dataText;
  image.Id = id;
  // Appended unsorted; only Rename sorts a page's images by name.
  pages_[size_t(page)].Images.push_back(std::move(image));
  named_ = false;
  update();
}

void ZephPageGraphicControl::SetLanguage(const std::string &language) {
  language_ = Lower(language);
  // The window asks again and again while it starts; reading every name of
  // a large package anew each time is a good part of its start.
  if (!named_ || namedIn_ != language_) {
    Rename();
  }
  // Key 1 of Langs is the replaced label; when neither the language nor en has it,
  // LabelDisableText keeps its current value.
  const QString label = LangText("1");
  if (!label.isEmpty()) {
    LabelDisableText = label;
  }
  update();
}

void ZephPageGraphicControl::Rename() {
  namedIn_ = language_;
  named_ = true;
  for (Page &page : pages_) {
    // The current caption or name is the fallback, so an item without a key for this language or
    // en keeps what it had.
    page.Caption = FromIni(page.PageText, std::to_string(page.Kind), language_, page.Caption);
    for (Image &image : page.Images) {
      image.Name = FromIni(image.DataText, std::to_string(image.Id), language_, image.Name);
    }
    // Stable, so images with equal names keep their added order; indices given to callbacks and to
    // GetPreparedPicture refer to this sorted order.
    std::stable_sort(page.Images.begin(), page.Images.end(), [](const Image &a, const Image &b) {
      return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
  }
}

void ZephPageGraphicControl::SetDisabledNames(const QStringList &list) {
  disabledNames_ = list;
  update();
}

void ZephPageGraphicControl::SetActiveTab(int index) {
  if (index >= 0 && index < int(pages_.size())) {
    activeTab_ = index;
  }
  update();
}

void ZephPageGraphicControl::Scroll(int position) {
  // Stored negated and added to every row's y: Scroll(120) sets offset_ to -120 and draws all rows
  // 120 pixels higher.
  offset_ = -position;
  update();
}

QString ZephPageGraphicControl::LangText(const char *key) const {
  // In Langs the language is the section and the key names the text; a missing or empty value
  // falls back to the en section.
  std::string text = Langs.ReadString(language_, key, "");
  if (text.empty()) {
    text = Langs.ReadString("en", key, "");
  }
  return QString::fromStdString(text);
}

QString ZephPageGraphicControl::ReplacedByText(uint32_t id) const {
  // The "=" ends the id, so id 4 gives "4=" and does not match a line "42=Pack".
  const QString prefix = QString::number(id) + QLatin1Char('=');
  for (const QString &line : disabledNames_) {
    if (line.startsWith(prefix)) {
      // Without a text for it, the mod's name alone still marks the vehicle.
      QString text = LangText("0");
      if (text.isEmpty()) {
        text = QStringLiteral("<model>");
      }
      // Only the first matching line counts; a text "Replaced by <model>" with the line "42=Pack"
      // gives "Replaced by Pack".
      return text.replace(QStringLiteral("<model>"), line.mid(prefix.size()));
    }
  }
  return {};
}

int ZephPageGraphicControl::HeaderHeight() const {
  // Height of the active tab skin plus the first-image margin plus TabsTop; rows start below it.
  return ActiveTabSkin.height() + TopFirstImageMargin + TabsTop;
}

int ZephPageGraphicControl::VisibleCount(int lineCount, int offset, int pictureHeight,
                                         int controlHeight, int headerHeight, int imageCount) {
  if (pictureHeight <= 0) {
    return 0;
  }
  // Counts rows from the first image, including those scrolled past: offset -250, picture height
  // 100, control 600, header 100 give 2 + 5 + 1 = 8 rows, so 24 images with 3 per line, clamped to
  // the image count.
  const int rows = -offset / pictureHeight + (controlHeight - headerHeight) / pictureHeight + 1;
  return std::clamp(lineCount * rows, 0, imageCount);
}

QRect ZephPageGraphicControl::ImageRect(int index, int lineCount, const QSize &firstPicture,
                                        const QSize &picture, int leftFirstImageMargin,
                                        int imageMargin, int topImageMargin, int headerHeight,
                                        int offset) {
  // At least one column, so a LineCount of 0 cannot divide by zero.
  const int columns = std::max(1, lineCount);
  const int c = index % columns;
  const int r = index / columns;
  // Cells are spaced by the first picture's size while the rectangle takes each picture's own
  // size: first 100x80, margin 10, left margin 5, index 4 in 3 columns gives column 1, row 1 and x
  // = 115.
  const int x = (firstPicture.width() + imageMargin) * c + leftFirstImageMargin;
  const int y = (firstPicture.height() + topImageMargin) * r + headerHeight + offset;
  return QRect(x, y, picture.width(), picture.height());
}

int ZephPageGraphicControl::TabExtraWidth(int controlWidth, int maxTabsWidth, int maxWidthTab,
                                          int skinWidth, int tabCount) {
  if (tabCount <= 0) {
    return maxWidthTab;
  }
  // E.g. width 400, MaxTabsWidth 0, skin 20, MaxWidthTab 100 and 5 tabs need 600 > 400, so each
  // tab gets 400 / 5 - 20 = 60 extra.
  const int room = controlWidth + maxTabsWidth;
  if (tabCount * (skinWidth + maxWidthTab) <= room) {
    return maxWidthTab;
  }
  // The largest extra not above room / count with which all tabs fit.
  return room / tabCount - skinWidth;
}

int ZephPageGraphicControl::ScrollCount(int controlHeight, int tabSkinHeight,
                                        int topFirstImageMargin, int topImageMargin, int lineCount,
                                        int pictureHeight, int imageCount) {
  // Rows are measured as the tab skin height plus the image margin; a zero row height or no
  // columns gives no scrolling.
  const int rowHeight = tabSkinHeight + topImageMargin;
  if (rowHeight <= 0 || lineCount <= 0) {
    return 0;
  }
  const int usable = controlHeight - topFirstImageMargin;
  const int rows = usable / rowHeight;
  // A partly fitting last row lowers m by one more; e.g. height 500, skin 40, first margin 20,
  // margin 10 and 30 images give rows 9, remainder 30 and m 20.
  int m = imageCount - rows;
  if (usable % rowHeight > 0) {
    m -= 1;
  }
  const int step = pictureHeight + topImageMargin;
  // Continuing that example with 3 per line and picture height 100: step 110, (6 - 1) * 110 = 550,
  // plus 110 for the partial line, so 660 is returned because it exceeds 9.
  int range = (m / lineCount - 1) * step;
  if (m % lineCount > 0) {
    range += step;
  }
  return rows < range ? range : 0;
}

int ZephPageGraphicControl::GetScrollCount() const {
  // Also covers a control without pages, since activeTab_ starts at 0.
  if (activeTab_ >= int(pages_.size())) {
    return 0;
  }
  const Page &page = pages_[size_t(activeTab_)];
  // Reading the first image's size decodes it if it was not yet.
  const int ph = page.Images.empty() ? 0 : page.Images.front().Picture.Image().height();
  return ScrollCount(height(), TabSkin.height(), TopFirstImageMargin, TopImageMargin, LineCount, ph,
                     int(page.Images.size()));
}

void ZephPageGraphicControl::ReduceAlpha(QImage &image, int percent) {
  // Non-premultiplied 32-bit pixels, so alpha can be lowered without touching the colour channels.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int a = qAlpha(line[x]);
      // E.g. alpha 200 at 30 percent gives 200 - 60 = 140; percents above 100 end at 0.
      const int reduced = std::max(0, a - a * percent / 100);
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), reduced);
    }
  }
}

QImage ZephPageGraphicControl::DrawMainPicture(const QImage &picture, bool normal) const {
  const QImage &back = normal ? PictureBack : PictureBackDisable;
  if (back.isNull()) {
    // Without the chosen background the picture is returned as a copy, unchanged.
    return picture.copy();
  }
  // The result has the background's size; the picture is drawn at its top-left and cut to it.
  QImage result = back.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&result);
  painter.drawImage(QPoint(0, 0), picture);
  return result;
}

QImage ZephPageGraphicControl::GetPreparedPicture(int image, int page, bool raw) const {
  if (page < 0 || page >= int(pages_.size()) || image < 0 ||
      image >= int(pages_[size_t(page)].Images.size())) {
    return {};
  }
  const Image &item = pages_[size_t(page)].Images[size_t(image)];
  if (raw) {
    return item.Picture.Image();
  }
  // Normal or replaced background follows the current replaced list, not the image's Enabled flag.
  return DrawMainPicture(item.Picture.Image(), ReplacedByText(item.Id).isEmpty());
}

QImage ZephPageGraphicControl::FGetPicture(int index) const {
  if (activeTab_ >= int(pages_.size()) || index < 0 ||
      index >= int(pages_[size_t(activeTab_)].Images.size())) {
    return {};
  }
  return pages_[size_t(activeTab_)].Images[size_t(index)].Picture.Image();
}

void ZephPageGraphicControl::LayoutImages() {
  if (activeTab_ >= int(pages_.size())) {
    return;
  }
  Page &page = pages_[size_t(activeTab_)];
  for (Image &image : page.Images) {
    // Cleared first, so images past the visible count, or left from an earlier offset, are neither
    // drawn nor hit.
    image.Rect = QRect();
  }
  if (page.Images.empty()) {
    return;
  }
  // Only the images laid out here are decoded: those the page shows.
  const QSize first = page.Images.front().Picture.Image().size();
  const int header = HeaderHeight();
  const int visible =
      VisibleCount(LineCount, offset_, first.height(), height(), header, int(page.Images.size()));
  for (int i = 0; i < visible; ++i) {
    Image &image = page.Images[size_t(i)];
    // Read anew at each layout, so a new list from SetDisabledNames shows at the next paint or
    // mouse move.
    image.ReplacedBy = ReplacedByText(image.Id);
    // A vehicle that drops out of the replaced list is offered normally again.
    image.Enabled = image.AddedEnabled && image.ReplacedBy.isEmpty();
    image.Rect = ImageRect(i, LineCount, first, image.Picture.Image().size(), LeftFirstImageMargin,
                           ImageMargin, TopImageMargin, header, offset_);
  }
}

int ZephPageGraphicControl::TabWidth() const {
  // A tab is the skin's width plus the extra from TabExtraWidth.
  return TabSkin.width() +
         TabExtraWidth(width(), MaxTabsWidth, MaxWidthTab, TabSkin.width(), int(pages_.size()));
}

void ZephPageGraphicControl::LayoutTabs() {
  const QFontMetrics metrics(FontLabels);
  // The room left for the caption inside one tab.
  const int room = TabWidth() - 2 * TabTextPadding;
  for (Page &page : pages_) {
    page.ShownCaption =
        TextShortening::Shorten(page.Caption, room, metrics, &page.CaptionShortened);
  }
}

int ZephPageGraphicControl::TabAt(const QPoint &point) const {
  const int w = TabWidth();
  // Only the band from TabsTop down one tab skin height counts as tabs.
  if (w <= 0 || point.y() < TabsTop || point.y() >= TabsTop + TabSkin.height() || point.x() < 0) {
    return -1;
  }
  // Tabs sit side by side from x 0: width 120 and x 250 give tab 2; points past the last tab give
  // -1.
  const int index = point.x() / w;
  return index < int(pages_.size()) ? index : -1;
}

int ZephPageGraphicControl::ClickTop() const {
  // Releases and moves count as over images only below this y.
  return TabSkin.height() + TopFirstImageMargin + TopImageMargin;
}

int ZephPageGraphicControl::ImageAt(const QPoint &point) const {
  if (activeTab_ >= int(pages_.size())) {
    return -1;
  }
  const std::vector<Image> &images = pages_[size_t(activeTab_)].Images;
  for (size_t i = 0; i < images.size(); ++i) {
    // The first rectangle containing the point wins; images not laid out have empty rectangles.
    if (images[i].Rect.contains(point)) {
      return int(i);
    }
  }
  return -1;
}

void ZephPageGraphicControl::ShowHint(const QString &text, const QPoint &at) {
  // The same text is not shown again, so moving over one image does not re-show its hint on every
  // move.
  if (text == hint_) {
    return;
  }
  hint_ = text;
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(mapToGlobal(at), text, this);
  }
}

void ZephPageGraphicControl::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const int tab = TabAt(event->position().toPoint());
  if (tab < 0) {
    return;
  }
  // The scroll offset is kept when the tab changes.
  activeTab_ = tab;
  if (OnTabClick) {
    OnTabClick(this, pages_[size_t(tab)].Caption, tab);
  }
  update();
}

void ZephPageGraphicControl::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  // Ignores releases in the header or over the tabs.
  if (event->button() != Qt::LeftButton || at.y() <= ClickTop() || TabAt(at) >= 0) {
    return;
  }
  // Laid out again so the rectangles match the current offset and replaced list before the hit
  // test.
  LayoutImages();
  const int index = ImageAt(at);
  if (index < 0 || !OnImageClick) {
    return;
  }
  const Page &page = pages_[size_t(activeTab_)];
  const Image &image = page.Images[size_t(index)];
  // Index is the position in the sorted images of the active page.
  OnImageClick(this, image.Name, image.Id, page.Caption, index, image.DataText);
}

void ZephPageGraphicControl::mouseMoveEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  const int tab = TabAt(at);
  // Repaints only when the hovered tab changes.
  if (tab != hoverTab_) {
    hoverTab_ = tab;
    update();
  }
  if (tab >= 0) {
    // Refreshes the shown captions so CaptionShortened fits the current width before it decides
    // the hint.
    LayoutTabs();
    setCursor(Qt::PointingHandCursor);
    const Page &page = pages_[size_t(tab)];
    ShowHint(page.CaptionShortened ? page.Caption : QString(), at);
    return;
  }
  if (at.y() > ClickTop()) {
    LayoutImages();
    const int index = ImageAt(at);
    if (index >= 0) {
      setCursor(Qt::PointingHandCursor);
      // Replaced images hint their replaced-by text; others give an empty text, which hides the
      // hint.
      ShowHint(pages_[size_t(activeTab_)].Images[size_t(index)].ReplacedBy, at);
      return;
    }
  }
  setCursor(Qt::ArrowCursor);
  ShowHint(QString(), at);
}

void ZephPageGraphicControl::leaveEvent(QEvent *) {
  // Hides the hint and the hover highlight when the mouse leaves.
  ShowHint(QString(), QPoint());
  hoverTab_ = -1;
  update();
}

} // namespace kindrel
