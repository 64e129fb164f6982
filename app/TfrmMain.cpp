/*
 * Builds the installer's main window and keeps it a mirror of TfrmMainController. The constructor
 * creates the controls, hands the info labels to the actions through BindActions, and wires every
 * widget event to a controller handler through BindController. Each handler ends by calling
 * ShowState through the MainView interface, which copies the controller's view records
 * (visibility, enablement, captions, slider and progress values, window width) onto the widgets,
 * writing text only where it differs. The event filter keeps a running install from closing and
 * lets the background and passive surfaces drag the frameless window; paintEvent draws the
 * background art and masks the warning box while the warning is hidden.
 */
#include "TfrmMain.h"

#include "FinishingExtras.h"
#include "LauncherProgress.h"
#include "TfrmLanguage.h"
#include "TfrmScrinShot.h"
#include "run/ActionSet.h"
#include "run/InstallStart.h"

#include "actions/info/TfrmRPM.h"
#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "controls/TNbImageScroll.h"
#include "controls/TkoAlphaShow.h"
#include "controls/ZephCheckBox.h"
#include "controls/ZephImageButton.h"
#include "controls/ZephLabel.h"
#include "controls/ZephLabelButton.h"
#include "controls/ZephLabelColor.h"
#include "controls/ZephProgressPng.h"
#include "controls/ZephSlider.h"
#include "controls/ZephStechButton.h"
#include "engine/TVxActionManager.h"
#include "records/RegistryRecords.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QWheelEvent>

namespace kindrel {

using ControlResources::Skin;

namespace {

// The warning's box in the background art, and a plain stretch of the same
// panel that covers it when there is no warning to show.
const QRect WarningBox(24, 550, 374, 45);
// Only the top-left corner of the source is stored here; paintEvent pairs it with WarningBox's
// size, so a 374 by 45 patch taken from (24,395) is drawn at (24,550).
const QPoint PlainPanel(24, 395);

// The path edit shows no caret: the folder is chosen, rarely typed.
class NoCaretStyle : public QProxyStyle {
public:
  // Only the caret width changes; every other metric falls through to the base style.
  int pixelMetric(PixelMetric metric, const QStyleOption *option,
                  const QWidget *widget) const override {
    if (metric == PM_TextCursorWidth)
      return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// A caption (muted) or value label of the info blocks; the actions place
// and fill it.
ZephLabelColor *InfoLabel(QWidget *parent, const QRect &area, bool caption, bool bold = false) {
  // The label starts with empty text at size 11; in this window only the vehicle block's value
  // label asks for bold.
  ZephLabelColor *label = KindrelSkins::Label(parent, area, {}, 11, bold);
  if (caption)
    label->FontColor(KindrelSkins::MutedTextColor);
  return label;
}

// A label that opens a page when clicked; the page is the hook's.
void Link(ZephLabelColor *label, std::function<void()> open) {
  // The cursor is the only sign that the label can be clicked; assigning OnClick overrides
  // whatever handler the label had, so a label carries one link at most.
  label->setCursor(Qt::PointingHandCursor);
  // The hook is moved into the handler, so it lives as long as the label's click handler does.
  label->OnClick = [open = std::move(open)](ZephLabelColor *) { open(); };
}

// ShowState calls this for many labels after every controller change; comparing first leaves an
// unchanged label untouched.
void SetText(QLabel *label, const std::string &text) {
  const QString shown = QString::fromStdString(text);
  if (label->text() != shown)
    label->setText(shown);
}

// The same guard as SetText, for the skinned button's own Caption property.
void SetCaption(ZephStechButton *button, const std::string &text) {
  const QString shown = QString::fromStdString(text);
  if (button->Caption() != shown)
    button->Caption(shown);
}

// The site's address as the link shows it.
std::string ShownAddress(std::string url) {
  for (const char *scheme : {"https://", "http://"})
    if (url.starts_with(scheme))
      url.erase(0, std::char_traits<char>::length(scheme));
  // An empty address stays empty instead of indexing its last character.
  if (!url.empty() && url.back() == '/')
    url.pop_back();
  return url;
}

} // namespace

// The controller is built in the initializer list, after manager_ and before actions_ as the
// members are declared, and it hooks the manager at once; the widgets come only in the body, so
// nothing calls back into the view before BuildControls has run.
TfrmMain::TfrmMain(InstallStart &start, RegistryRecords &records, FileSystem &files,
                   Dialogs &dialogs, Processes &processes, QWidget *parent)
    : QWidget(parent), manager_(start.Manager()),
      controller_(*this, start, records, files, dialogs, processes), actions_(start.Actions()) {
  ActionSet &actions = start.Actions();
  // The largest piece of art, and the first painted: decoded beside the
  // building of the window and the loading of the package.
  ControlResources::DecodeAhead(QStringLiteral("main_background"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // The height is fixed at 601; the width starts at the controller's full width, and ShowState
  // later applies whatever WindowWidth holds, narrower when the package has no screenshots.
  setFixedSize(TfrmMainController::FullWidth, 601);
  setFont(ControlResources::UiFont(11));
  // BuildControls fills every widget pointer; everything below dereferences them.
  BuildControls();
  // A widget does not own its style: the window does, and outlives the edit.
  auto *noCaret = new NoCaretStyle;
  noCaret->setParent(this);
  edtPath_->setStyle(noCaret);
  // The picker is bound to the same actions.replaseModel as the window's vehicle block in
  // BindActions, so both show one model.
  picker_ = new TfrmRPM(this);
  picker_->Bind(actions.replaseModel);
  // Each viewer gets its own controller-side state, ViewerA or ViewerB, with the window as its
  // parent.
  viewers_[0] = new TfrmScrinShot(controller_.Viewers.ViewerA, this);
  viewers_[1] = new TfrmScrinShot(controller_.Viewers.ViewerB, this);
  koAlphaShow_ = new TkoAlphaShow(this);
  koAlphaShow_->AlphaSpeed = 20;
  // Seen before the fade's filter: a running install is never closed. The
  // background and the passive surfaces below move the window when dragged.
  installEventFilter(this);
  BindActions(actions);
  BindController();
  // Buttons, check boxes, the edit and the strip are not in this list, so pressing them never
  // starts a drag of the window.
  for (QWidget *surface : std::initializer_list<QWidget *>{
           imgModFrame_, lblModName_, imgAutorFrame_, imgUploaderFrame_, lblDescription_,
           lblTypeInstall_, lblSelectFolder_, lblAchtung_, lblBublished_, lblVersion_, lblSave_,
           lblStatus_, imgRPM_, imgSpotlight_, imgFinishFrame_})
    surface->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
  // The actions outlive the window: they must not reach its widgets.
  manager_.OnProgress = nullptr;
  manager_.OnFinish = nullptr;
  manager_.OnError = nullptr;
  manager_.OnSetAccount = nullptr;
}

// Hands each info action the labels it fills: the description, the author block's caption and
// value rows, the uploader row and the vehicle block. Value labels that open pages get a click
// that goes through the controller to the extras.
void TfrmMain::BindActions(ActionSet &actions) {
  TVxModDescriptionData &description = actions.modDescription;
  description.ModNameFrame(imgModFrame_);
  description.ModName(lblModName_);
  description.DescriptionText(lblDescription_);

  TVxCustomHeaderData &author = actions.customHeader;
  author.AutorDataFrame(imgAutorFrame_);
  author.TopFirstLabel(6);
  // The rows stack 14 pixels apart at y 38, 52 and 66; the loop reads rows[row] for each of
  // RowCount rows, so this array must hold at least that many.
  const QRect rows[] = {{50, 38, 60, 14}, {50, 52, 60, 14}, {50, 66, 60, 14}};
  // The value labels are kept so the author and web rows can become links once the loop is done.
  ZephLabelColor *texts[TVxCustomHeaderData::RowCount] = {};
  for (int row = 0; row < TVxCustomHeaderData::RowCount; ++row) {
    author.Caption(TVxCustomHeaderData::Row(row), InfoLabel(this, rows[row], true));
    texts[row] = InfoLabel(this, rows[row], false);
    author.Text(TVxCustomHeaderData::Row(row), texts[row]);
  }
  Link(texts[TVxCustomHeaderData::AutorRow], [this] { controller_.lblAutorNameClick(); });
  Link(texts[TVxCustomHeaderData::WebRow], [this] { controller_.lblAutorWebClick(); });

  TVxUpploaderDescriptionData &uploader = actions.uploader;
  uploader.UploaderDataFrame(imgUploaderFrame_);
  // The caption and the value share one rectangle, as in the author rows.
  uploader.UploaderCaption(InfoLabel(this, QRect(50, 90, 60, 14), true));
  ZephLabelColor *uploaderText = InfoLabel(this, QRect(50, 90, 60, 14), false);
  uploader.UploaderText(uploaderText);
  Link(uploaderText, [this] { controller_.lblUploaderTextClick(); });
  Link(Label1_, [this] { controller_.Label1Click(); });
  Link(lblToolBarAbout_, [this] { controller_.lblToolBarAboutClick(); });

  TVxReplaseModel &model = actions.replaseModel;
  model.MainImage(imgRPM_);
  model.ReplaceButton(btnRPM_);
  model.ModelDataFrame(imgReplaseModel_);
  model.ModelCaption(InfoLabel(this, QRect(235, 131, 60, 14), true));
  model.ModelText(InfoLabel(this, QRect(235, 131, 60, 14), false, true));
  // The controller's btnRPM flag is cleared as a run starts, so the picker cannot open during an
  // install.
  btnRPM_->OnClick = [this](ZephStechButton *) {
    if (controller_.btnRPM.Enabled)
      picker_->ShowModalOver(this);
  };

  // One damaged screenshot must not cost the whole window: the strip
  // leaves it out.
  actions.scrins.OnScrinLoad = [this](const LazyPicture &shot, int) {
    // The index is not used; shots join the strip in the order the action delivers them.
    NbImageScroll_->AddPicture(shot);
  };
}

// Wires the controller to this window: the language flags, the screenshot viewers' access to the
// strip, every control's event, and the views_ table that ShowState walks.
void TfrmMain::BindController() {
  TfrmMainController &c = controller_;
  c.LangRU.LangImage = Skin("flag_ru");
  c.LangEN.LangImage = Skin("flag_en");
  c.LangDE.LangImage = Skin("flag_de");

  ScreenshotViewers &viewers = c.Viewers;
  // The viewers get the frame piece sizes and small callbacks instead of the strip itself, so the
  // controller side reaches the strip only through these.
  viewers.FramePieces = TfrmScrinShot::FramePieceSizes();
  viewers.StripSelected = [this] { return NbImageScroll_->Selected(); };
  viewers.StripCount = [this] { return NbImageScroll_->Count(); };
  viewers.fPicture = [this](int index) { NbImageScroll_->fPicture(index); };
  viewers.MainWindowCentre = [this] { return frameGeometry().center(); };
  // The strip and both arrows are raised together, so neither arrow ends up under the strip.
  viewers.BringStripToFront = [this] {
    NbImageScroll_->raise();
    btnUp_->raise();
    btnDwn_->raise();
  };
  NbImageScroll_->OnImageClick = [this](const QImage &image, int index) {
    controller_.Viewers.NbImageScrollImageClick(image, index);
  };

  btnInstall_->OnClick = [this](ZephStechButton *) { controller_.btnInstallClick(); };
  btnOpen_->OnClick = [this](ZephStechButton *) { controller_.btnOpenClick(); };
  btnExit_->OnClick = [this](ZephStechButton *) { controller_.btnExitClick(); };
  imgLang_->OnClick = [this](ZephStechButton *) { controller_.imgLang3Click(); };
  btnTypeInstall_->OnClick = [this](ZephLabelButton *) { controller_.btnTypeInstallClick(); };
  btnUp_->OnClick = [this](ZephImageButton *) { controller_.btnUpClick(); };
  btnDwn_->OnClick = [this](ZephImageButton *) { controller_.btnDwnClick(); };
  // textEdited fires for user edits only, not for setText, so ShowState writing the path back
  // never re-enters edtPathChange.
  connect(edtPath_, &QLineEdit::textEdited, this,
          [this](const QString &text) { controller_.edtPathChange(text.toStdString()); });
  // The boxes write straight into the controller's flags without ShowState: the box already shows
  // its new state.
  chkSave_->OnClick = [this](ZephCheckBox *box) { controller_.chkSaveChecked = box->Checked(); };
  const std::pair<ZephCheckBox *, bool *> offers[] = {{chkToolBar_, &c.chkToolBarChecked},
                                                      {chkFavorite_, &c.chkFavoriteChecked},
                                                      {chkShorcut_, &c.chkShorcutChecked}};
  for (const auto &offer : offers)
    offer.first->OnClick = [checked = offer.second](ZephCheckBox *sender) {
      *checked = sender->Checked();
    };
  // A click on an offer's text toggles its box.
  const std::pair<ZephLabelColor *, bool *> texts[] = {{lblToolBar_, &c.chkToolBarChecked},
                                                       {lblFavorite_, &c.chkFavoriteChecked},
                                                       {lblShorcut_, &c.chkShorcutChecked}};
  // A label does not change its box by itself, so the flag is flipped here and ShowState carries
  // it to the box.
  for (const auto &text : texts)
    text.first->OnClick = [this, checked = text.second](ZephLabelColor *) {
      *checked = !*checked;
      ShowState();
    };
  // OverDescription gates Wheel: the mouse wheel scrolls the description only while the pointer is
  // over it.
  lblDescription_->OnMouseEnter = [this](TNbCustomLabel *) { controller_.OverDescription = true; };
  lblDescription_->OnMouseLeave = [this](TNbCustomLabel *) { controller_.OverDescription = false; };
  // The label reports its scroll range as max; the controller is called only when the range or the
  // slider's visibility would change, so a new caption with the same range, or a range of 0 with
  // the slider already hidden, costs no ShowState.
  lblDescription_->OnCaptionChange = [this](TNbCustomLabel *, int max, int) {
    if (max != controller_.SliderMax || controller_.ZephSlider1.Visible != (max != 0))
      controller_.lblDescriptionCaptionChange(max);
  };
  // The label scrolls at once; the controller hears only of a new position, so the slider
  // reporting the position ShowState just gave it does not echo back.
  ZephSlider1_->OnScroll = [this](ZephSlider *, int position) {
    lblDescription_->ScrollPos(position);
    if (position != controller_.SliderPosition)
      controller_.ZephSlider1Scroll(position);
  };
  // The version caption is set once here; ShowState never rewrites it.
  SetText(lblVersion_, c.lblVersion.Caption);

  // Only visibility and enablement come from this table; captions and values are written
  // separately in ShowState. btnRPM is left out because ShowState sets its enablement alone, and
  // the vehicle images are shown or hidden by FormCreate.
  views_ = {{&c.lblTypeInstall, lblTypeInstall_},
            {&c.btnTypeInstall, btnTypeInstall_},
            {&c.chkSave, chkSave_},
            {&c.lblSave, lblSave_},
            {&c.lblSelectFolder, lblSelectFolder_},
            {&c.edtPath, edtPath_},
            {&c.imgPodlojkaEdt, imgPodlojkaEdt_},
            {&c.btnOpen, btnOpen_},
            {&c.Progress, Progress_},
            {&c.btnInstall, btnInstall_},
            {&c.btnExit, btnExit_},
            {&c.imgLang, imgLang_},
            {&c.lblAchtung, lblAchtung_},
            {&c.lblBublished, lblBublished_},
            {&c.lblStatus, lblStatus_},
            {&c.imgFinishFrame, imgFinishFrame_},
            {&c.chkToolBar, chkToolBar_},
            {&c.lblToolBar, lblToolBar_},
            {&c.lblToolBarAbout, lblToolBarAbout_},
            {&c.chkFavorite, chkFavorite_},
            {&c.lblFavorite, lblFavorite_},
            {&c.chkShorcut, chkShorcut_},
            {&c.lblShorcut, lblShorcut_},
            {&c.NbImageScroll, NbImageScroll_},
            {&c.btnUp, btnUp_},
            {&c.btnDwn, btnDwn_},
            {&c.ZephSlider1, ZephSlider1_},
            {&c.lblVersion, lblVersion_},
            {&c.Label1, Label1_}};
}

// The extras are held by pointer and captured by reference, so they must outlive both the
// controller and the records' DeleteProgramsFolder hook.
void TfrmMain::BindExtras(FinishingExtras &extras, RegistryRecords &records) {
  TfrmMainController &c = controller_;
  c.Extras = &extras;
  records.DeleteProgramsFolder = [&extras] { extras.DeleteProgramsFolder(); };
}

// Runs queued events in the middle of a long action, so the progress repaints and a press of Exit
// is seen while the install holds this thread.
void TfrmMain::ProcessMessages() {
  QCoreApplication::processEvents();
}

// A new LauncherProgress on each call; it gets the raw counts, not the percentage the controller
// keeps.
void TfrmMain::SetTaskbarProgress(int64_t completed, int64_t total) {
  LauncherProgress().SetTaskbarProgress(completed, total);
}

// exec is modal and returns only when the picker closes, so a caller reading the current language
// right after sees the one chosen.
void TfrmMain::ShowLanguagePicker() {
  TfrmLanguage picker(controller_.koLangManager, this);
  picker.adjustSize();
  // Before the window is shown its geometry is not final, so the picker keeps its default place;
  // once shown it drops down under the language button.
  if (isVisible())
    picker.move(imgLang_->mapToGlobal(QPoint(0, imgLang_->height())));
  picker.exec();
}

// Only the Qt translations are loaded here, by the language name the controller passes.
void TfrmMain::UiLanguage(const std::string &language) {
  translations_.Load(language);
}

// Measured in lblToolBar's font; the controller uses the width to place the about link right after
// the toolbar offer's text.
int TfrmMain::TextWidth(const std::string &text) {
  return lblToolBar_->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

int TfrmMain::StripCount() {
  return NbImageScroll_->Count();
}

bool TfrmMain::StripFindNext() {
  return NbImageScroll_->FindNext();
}

bool TfrmMain::StripFindFirst() {
  return NbImageScroll_->FindFirst();
}

void TfrmMain::StripScroll(int step) {
  NbImageScroll_->Scroll(step);
}

void TfrmMain::StripClear() {
  NbImageScroll_->Clear();
}

// FormCreate locks the strip around loading the package and unlocks it afterwards.
void TfrmMain::StripLock(bool locked) {
  locked ? NbImageScroll_->LockUpdate() : NbImageScroll_->UnlockUpdate();
}

// Called after a language change, so each action rewrites its labels in the new language.
void TfrmMain::RefreshDataControls() {
  actions_.modDescription.RefreshDataControls();
  actions_.customHeader.RefreshDataControls();
  actions_.uploader.RefreshDataControls();
  actions_.replaseModel.RefreshDataControls();
}

std::string TfrmMain::DescriptionText() {
  return actions_.modDescription.Description();
}

void TfrmMain::BringToFront() {
  raise();
  activateWindow();
}

void TfrmMain::CloseWindow() {
  close();
}

// The controller reads the package first; only after that do the site address, the vehicle image
// and the title exist to be shown.
void TfrmMain::FormCreate(const std::string &programPath) {
  controller_.FormCreate(programPath);
  SetText(Label1_, ShownAddress(manager_.SiteUrl));
  // The vehicle block shows once its action has a vehicle to show.
  const bool vehicle = !imgRPM_->pixmap().isNull();
  imgRPM_->setVisible(vehicle);
  imgReplaseModel_->setVisible(vehicle);
  imgSpotlight_->setVisible(vehicle);
  setWindowTitle(QString::fromStdString(controller_.Title));
  ShowState();
}

// Runs after every controller handler, so the writes are guarded: text, captions, the type index
// and the slider change only when they differ, which keeps the edit's caret and the button's
// animation from being reset on each call.
void TfrmMain::ShowState() {
  TfrmMainController &c = controller_;
  btnRPM_->setEnabled(c.btnRPM.Enabled);
  for (const auto &[view, widget] : views_) {
    widget->setVisible(view->Visible);
    widget->setEnabled(view->Enabled);
  }
  for (const auto &[view, label] :
       {std::pair{&c.lblTypeInstall, lblTypeInstall_}, std::pair{&c.lblSave, lblSave_},
        std::pair{&c.lblSelectFolder, lblSelectFolder_}, std::pair{&c.lblAchtung, lblAchtung_},
        std::pair{&c.lblBublished, lblBublished_}})
    SetText(label, view->Caption);
  // A status wider than its label is broken after its first sentence ending in '!' or '.'; one
  // that fits stays on one line.
  const bool statusFits = lblStatus_->fontMetrics().horizontalAdvance(
                              QString::fromStdString(c.lblStatus.Caption)) <= lblStatus_->width();
  SetText(lblStatus_, statusFits ? c.lblStatus.Caption
                                 : TfrmMainController::BreakAtSentence(c.lblStatus.Caption));
  for (const auto &[view, button] :
       {std::pair{&c.btnOpen, btnOpen_}, std::pair{&c.btnInstall, btnInstall_},
        std::pair{&c.btnExit, btnExit_}, std::pair{&c.imgLang, imgLang_}})
    SetCaption(button, view->Caption);
  // The offers take the width of their texts, from the aligned left edge.
  for (const auto &[view, label] :
       {std::pair{&c.lblToolBar, lblToolBar_}, std::pair{&c.lblToolBarAbout, lblToolBarAbout_},
        std::pair{&c.lblFavorite, lblFavorite_}, std::pair{&c.lblShorcut, lblShorcut_}}) {
    SetText(label, view->Caption);
    // adjustSize first, so the width follows the new text; then only x moves to the controller's
    // Left, and y stays where the layout put it.
    label->adjustSize();
    label->move(view->Left, label->y());
  }
  const QStringList types = {QString::fromStdString(c.TypeCaptions[0]),
                             QString::fromStdString(c.TypeCaptions[1])};
  if (btnTypeInstall_->CaptionList() != types)
    btnTypeInstall_->CaptionList(types);
  // Setting the index ends the typing animation: only a change sets it.
  if (btnTypeInstall_->ItemIndex() != c.TypeItem)
    btnTypeInstall_->ItemIndex(c.TypeItem);
  // Centres the button in a 178-pixel span starting at x 203: a 120-pixel button lands at 203 +
  // (178 - 120) / 2 = 232.
  btnTypeInstall_->move(203 + (178 - btnTypeInstall_->width()) / 2, btnTypeInstall_->y());
  // Where no game folder was found, the empty edit says so.
  edtPath_->setPlaceholderText(QString::fromStdString(c.edtPathHint));
  // Compared as text, so the path the user just typed, written back, leaves the edit and its caret
  // alone.
  if (edtPath_->text().toStdString() != c.edtPath.Caption) {
    edtPath_->setText(QString::fromStdString(c.edtPath.Caption));
    // The start of the path tells the folder; its end is the game's name.
    edtPath_->setCursorPosition(0);
  }
  chkSave_->Checked(c.chkSaveChecked);
  chkToolBar_->Checked(c.chkToolBarChecked);
  chkFavorite_->Checked(c.chkFavoriteChecked);
  chkShorcut_->Checked(c.chkShorcutChecked);
  Progress_->Position(c.ProgressPosition);
  imgLang_->setToolTip(QString::fromStdString(c.imgLangHint));
  if (ZephSlider1_->Max() != c.SliderMax)
    ZephSlider1_->Max(c.SliderMax);
  if (ZephSlider1_->Position() != c.SliderPosition)
    ZephSlider1_->Position(c.SliderPosition);
  // WindowWidth is narrower when the package has no screenshot strip.
  setFixedWidth(c.WindowWidth);
  // Only the warning box is repainted, since paintEvent's patch over it depends on whether
  // lblBublished is hidden.
  update(WarningBox);
}

// Only the blocked close is consumed; mouse events always pass on, so the surfaces still get their
// own presses after the drag logic sees them.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event) {
  if (watched == this && event->type() == QEvent::Close && controller_.Running) {
    // The install or its rollback always completes; the window waits.
    event->ignore();
    controller_.btnExitClick();
    return true;
  }
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  const auto *mouse = static_cast<QMouseEvent *>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    // The press point is stored relative to the window's top-left; a move then places the window
    // so that point stays under the pointer. A press at (500,300) with the window at (400,200)
    // stores (100,100).
    controller_.DragOrigin = global - pos();
    dragging_ = true;
  } else if (type == QEvent::MouseMove && dragging_ && (mouse->buttons() & Qt::LeftButton)) {
    move(global - controller_.DragOrigin);
  } else if (type == QEvent::MouseButtonRelease) {
    dragging_ = false;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Decoded once for the program's life and shared by every paint.
  static const QImage background = Skin("main_background");
  painter.drawImage(0, 0, background);
  // A hidden warning would still leave its box in the art, so a plain stretch of the same panel is
  // drawn over it.
  if (lblBublished_->isHidden())
    painter.drawImage(WarningBox.topLeft(), background, QRect(PlainPanel, WarningBox.size()));
}

void TfrmMain::wheelEvent(QWheelEvent *event) {
  // One notch is 120 units; an event with a smaller delta rounds to zero and is dropped. Wheeling
  // up gives positive notches and a negative step, which scrolls the description up.
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0)
    controller_.Wheel(-notches);
  // Accepted even when the pointer is not over the description, so the wheel never reaches a
  // parent.
  event->accept();
}

} // namespace kindrel
