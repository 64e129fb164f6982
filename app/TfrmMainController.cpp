/*
 * Holds the main window's state as plain view records and runs its logic: each handler changes
 * those records and calls Changed, which makes the MainView show them. The constructor wires the
 * language manager and the action manager's progress, finish and error hooks to handlers here.
 * FormCreate reads the settings twice, before and after the package loads, because until the
 * package is read the program may be an uninstaller whose folder is its own. btnInstallClick
 * checks the file and runs the install through InstallStart on this thread while the manager calls
 * back with progress and the finish; the finish screen and the exit then hand the user's choices
 * to the extras.
 */
#include "TfrmMainController.h"

#include "FinishingExtras.h"
#include "MainView.h"

#include "run/GameFolderProposal.h"
#include "run/InstallStart.h"
#include "run/MainWindowPhrases.h"

#include "engine/GameFolder.h"
#include "engine/TVxAction.h"
#include "engine/TVxActionManager.h"
#include "records/RegistryRecords.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"

#include <QString>

#include <algorithm>

namespace kindrel {

namespace {

// Where an installer smaller than this runs, there is nothing to show
// progress for: every real installer is larger.
constexpr uint32_t SmallestInstaller = 8024;
constexpr int CheckBoxWidth = 13;
constexpr int OfferGap = 6;
// Pixels the strip moves for one arrow click; up uses the negative.
constexpr int StripStep = 25;

// Cyrillic letters too.
std::string Upper(const std::string &text) {
  // QString uppercases by Unicode rules, which byte-wise uppercasing of UTF-8 text would not.
  return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

// Builds the three languages with their phrase tables, then hooks them and the manager to this
// controller; the view is stored but not called here, since the window is still building its
// controls.
TfrmMainController::TfrmMainController(MainView &view, InstallStart &start,
                                       RegistryRecords &records, FileSystem &files,
                                       Dialogs &dialogs, Processes &processes)
    : LangRU("RU", "Русский", MainWindowPhrases("RU")),
      LangEN("EN", "English", MainWindowPhrases("EN")),
      LangDE("DE", "Deutsch", MainWindowPhrases("DE")), manager_(start.Manager()),
      records_(records), files_(files), dialogs_(dialogs), processes_(processes), start_(start),
      view_(view) {
  start_.Record(records_);
  for (TkoLang *language : {&LangRU, &LangEN, &LangDE})
    language->LangManager(&koLangManager);
  koLangManager.OnLangChange = [this](const std::string &name) { koLangManagerLangChange(name); };
  manager_.OnProgress = [this](TVxLangSource *) { koActionManagerProgress(); };
  manager_.OnFinish = [this](TVxLangSource *) { koActionManagerFinish(); };
  manager_.OnError = [this](TVxLangSource *) { koActionManagerError(); };
  // Every action's failure reaches the window too, whenever it was bound.
  for (auto *actions : {&manager_.InfoActions, &manager_.StepActions})
    for (TVxAction *action : *actions)
      action->OnError = manager_.OnError;
  // The save row, progress, finish screen and publish warning start hidden; FormCreate,
  // btnTypeInstallClick, the run's start and ShowFinishScreen reveal them as they become relevant.
  for (ControlView *hidden :
       {&chkSave, &lblSave, &Progress, &imgFinishFrame, &lblStatus, &chkToolBar, &lblToolBar,
        &lblToolBarAbout, &chkFavorite, &lblFavorite, &chkShorcut, &lblShorcut, &lblBublished})
    hidden->Visible = false;
  // The three finish check boxes share one left edge; AlignFinishOffers derives the texts' edge
  // from chkToolBar's.
  chkToolBar.Left = chkFavorite.Left = chkShorcut.Left = 59;
  lblVersion.Caption = "Kindrel v3.01";
}

std::string TfrmMainController::Config(const char *section, const char *name,
                                       const char *fallback) const {
  return manager_.DataConfig.ReadString(section, name, fallback);
}

void TfrmMainController::Changed() {
  view_.ShowState();
}

void TfrmMainController::ErrorBox(MainPhrase phrase) {
  dialogs_.MessageBox("", Phrase(phrase), MessageIcon::Error, MessageButtons::Ok, true);
}

// Sets the paths, starts in Russian, reads the settings (which may ask for a language), loads the
// package with the strip locked, ends the program if the game is running or the package is bad,
// reads the settings again now that the package is known, and hides what an uninstaller has no use
// for.
void TfrmMainController::FormCreate(const std::string &programPath) {
  manager_.FileName = programPath;
  manager_.ExeName = programPath;
  ProgramPath = programPath;
  // Russian is the starting language; a stored language from the settings read next replaces it.
  koLangManager.ChangeLanguage("RU");
  LoadSettingToRegistry();
  view_.StripLock(true);
  // The result is acted on only after Installer and PackageLoaded are set, so the second settings
  // read below sees the loaded package.
  const bool loaded = manager_.LoadData();
  // The package says which game must not be running.
  if (processes_.IsRunning(start_.Game().Program())) {
    ErrorBox(MainPhrase::FinishGameToInstall);
    // Terminated does not stop this method: the state is still built, and the caller checks
    // Terminated() before showing the window.
    Terminated = true;
  }
  // A rollback turns the manager into an uninstaller: the window keeps what
  // the program is.
  Installer = manager_.Installator;
  PackageLoaded = true;
  view_.StripLock(false);
  // A damaged package and an uninstaller outside a game folder each end the program; the
  // running-game check above may already have set Terminated, and then two messages appear.
  if (!loaded || !manager_.PackageError.empty()) {
    dialogs_.MessageBox("", "The installer is damaged: " + manager_.PackageError,
                        MessageIcon::Error, MessageButtons::Ok, true);
    Terminated = true;
  } else if (!Installer && GameFolder::OfUninstaller(programPath).empty()) {
    dialogs_.MessageBox("",
                        "This uninstaller removes its mod from the game folder whose Fennwick "
                        "folder it sits in, and it sits in no such folder: " +
                            programPath,
                        MessageIcon::Error, MessageButtons::Ok, true);
    Terminated = true;
  }
  // The second read: the package now says whether this is an installer, so the proposal may search
  // for the game and the manager is given the path.
  LoadSettingToRegistry();
  Title = Config("MOD_DESCRIPTION", "MOD_NAME");
  manager_.SelfDelete = false;
  // An uninstaller hides the type and save rows and the Browse button, and its edit cannot be
  // typed in.
  if (!Installer) {
    for (ControlView *row : {&lblTypeInstall, &btnTypeInstall, &lblSave, &chkSave})
      row->Visible = false;
    // Its folder is the one it sits in; there is nothing to choose.
    btnOpen.Visible = false;
    edtPath.Enabled = false;
  }
  // Without screenshots the arrows and the strip hide and the window narrows; otherwise each
  // arrow's visibility comes from the strip.
  if (view_.StripCount() == 0) {
    btnUp.Visible = btnDwn.Visible = NbImageScroll.Visible = false;
    WindowWidth = WidthWithoutStrip;
  } else {
    StripButtons();
  }
  if (!manager_.Publish)
    lblBublished.Visible = true;
  if (view_.DescriptionText().empty())
    ZephSlider1.Visible = false;
  Changed();
}

// Reads the stored settings and derives from them both folders, the type of install and the path
// shown: an uninstaller's own folder, else the automatic proposal or the stored path.
void TfrmMainController::LoadSettingToRegistry() {
  const RegistryRecords::LoadedSettings settings = records_.LoadSettingToRegistry(GameName);
  AutoPath = ProposedAutoPath(settings.AutoPath, settings.AutoPathStored);
  ManualPath = settings.ManualPath;
  manager_.AutoInstall = settings.AutoInstall;
  lblSelectFolder.Caption =
      Phrase(settings.AutoInstall ? MainPhrase::SelectGameFolder : MainPhrase::SelectManualFolder);
  // TypeItem 0 is automatic and 1 is manual, matching TypeCaptions.
  TypeItem = settings.AutoInstall ? 0 : 1;
  edtPath.Caption = !Installer             ? GameFolder::OfUninstaller(ProgramPath)
                    : settings.AutoInstall ? AutoPath
                                           : settings.Path;
  // A stored language the window does not know is asked for again.
  if (settings.Language.empty() || !koLangManager.ChangeLanguage(settings.Language)) {
    // The picker is modal; once it closes, whatever language is current is saved so the question
    // is not asked again.
    view_.ShowLanguagePicker();
    records_.SaveLang(koLangManager.rDefaultLanguage());
  }
  // Until the package is read the program may be an uninstaller, whose
  // folder is its own: no other folder's records are touched before then.
  if (PackageLoaded)
    manager_.GamePath(edtPath.Caption);
  ShowPathHint();
  Changed();
}

// Returns the stored path untouched until a finder exists, the package is loaded and this is an
// installer; after that GameFolderProposal chooses among the stored path, when one was stored, and
// the games found.
std::string TfrmMainController::ProposedAutoPath(const std::string &stored, bool wasStored) {
  // Before the package is read the program may be an uninstaller, which
  // has its own folder: the search waits for the second reading.
  if (!Finder || !PackageLoaded || !Installer)
    return stored;
  const std::string program = start_.Game().Program();
  // The search runs at most once per program run; later reads reuse FoundGames, which the Browse
  // dialog also lists.
  if (!gamesSearched_) {
    FoundGames = Finder->Find(program, GameFolderProposal::StandIns(program)).Games;
    gamesSearched_ = true;
  }
  // The package's default folder is no folder the player used: where it
  // holds the game, the finder has found it.
  return GameFolderProposal::Propose(files_, wasStored ? stored : "", FoundGames, program).Folder;
}

// The hint shows only for an installer in automatic mode whose path is still empty; in every other
// case it is cleared.
void TfrmMainController::ShowPathHint() {
  edtPathHint = Finder && Installer && manager_.AutoInstall && edtPath.Caption.empty()
                    ? GameFolderProposal::NothingFoundText(koLangManager.rDefaultLanguage())
                    : "";
}

// Rewrites every caption in the current language and re-derives what depends on the state, such as
// the status and the install button, and on text width, the offers' places. The name argument is
// not used: the language is read from the manager.
void TfrmMainController::koLangManagerLangChange(const std::string &) {
  lblToolBar.Caption = Phrase(MainPhrase::InstallToolbar);
  lblToolBarAbout.Caption = Phrase(MainPhrase::ToolbarMoreInfo);
  lblFavorite.Caption = Phrase(MainPhrase::AddToFavorites);
  lblShorcut.Caption = Phrase(MainPhrase::PlaceDesktopShortcut);
  lblSelectFolder.Caption =
      Phrase(manager_.AutoInstall ? MainPhrase::SelectGameFolder : MainPhrase::SelectManualFolder);
  const bool installer = Installer;
  lblStatus.Caption =
      Phrase(manager_.RollbackStarted
                 ? (installer ? MainPhrase::InstallationFailed : MainPhrase::RemovalFailed)
                 : (installer ? MainPhrase::Installed : MainPhrase::Removed));
  // Finish once the run has ended, otherwise Install or Remove by what the program is.
  btnInstall.Caption = Phrase(RunFinished ? MainPhrase::Finish
                              : installer ? MainPhrase::Install
                                          : MainPhrase::Remove);
  btnExit.Caption = Phrase(MainPhrase::Exit);
  btnOpen.Caption = Phrase(MainPhrase::Browse);
  lblSave.Caption = Phrase(MainPhrase::Remember);
  lblTypeInstall.Caption = Phrase(MainPhrase::TypeOfInstallation);
  imgLang.Caption = koLangManager.rDefaultLanguage();
  // The action manager is told too, so RefreshDataControls can show the actions' texts in the new
  // language.
  manager_.CurrentLanguage(koLangManager.rDefaultLanguage());
  view_.RefreshDataControls();
  // Must follow the offer captions above: the about link's place depends on the width of the
  // toolbar text.
  AlignFinishOffers();
  TypeCaptions[0] = Phrase(MainPhrase::Automatic);
  TypeCaptions[1] = Phrase(MainPhrase::Manual);
  TypeItem = manager_.AutoInstall ? 0 : 1;
  imgLangHint = Phrase(MainPhrase::ChangeLanguage);
  ShowPathHint();
  view_.UiLanguage(koLangManager.rDefaultLanguage());
  ShowPublishWarning();
  Changed();
}

// A published package hides the warning; an unpublished one only gets its captions here,
// lblBublished being made visible by FormCreate.
void TfrmMainController::ShowPublishWarning() {
  if (manager_.Publish) {
    lblBublished.Visible = lblAchtung.Visible = false;
    return;
  }
  lblBublished.Caption = Phrase(MainPhrase::NotChecked);
  lblAchtung.Caption = Upper(Phrase(MainPhrase::Attention));
}

void TfrmMainController::AlignFinishOffers() {
  // With the boxes at 59 the texts start at 59 + 13 + 6 = 78, and the about link follows the
  // toolbar text plus 6: a 120-pixel text puts it at 204.
  const int left = chkToolBar.Left + CheckBoxWidth + OfferGap;
  lblToolBar.Left = lblFavorite.Left = lblShorcut.Left = left;
  lblToolBarAbout.Left = left + view_.TextWidth(lblToolBar.Caption) + OfferGap;
}

// Toggles between automatic and manual: each mode keeps its own folder, so switching swaps the
// edit between AutoPath and ManualPath and tells the manager. Switching also shows the save row
// ticked, so the choice is remembered unless the user unticks it.
void TfrmMainController::btnTypeInstallClick() {
  if (manager_.AutoInstall) {
    lblSelectFolder.Caption = Phrase(MainPhrase::SelectManualFolder);
    TypeItem = 1;
    manager_.AutoInstall = false;
    edtPath.Caption = ManualPath;
  } else {
    lblSelectFolder.Caption = Phrase(MainPhrase::SelectGameFolder);
    TypeItem = 0;
    manager_.AutoInstall = true;
    edtPath.Caption = AutoPath;
  }
  ShowPathHint();
  manager_.GamePath(edtPath.Caption);
  chkSaveChecked = true;
  chkSave.Visible = lblSave.Visible = true;
  Changed();
}

// An uninstaller returns at once, its folder being fixed. In automatic mode the dialog requires
// the game's program in the chosen folder and lists the games found as places; in manual mode any
// folder that is not refused is taken.
void TfrmMainController::btnOpenClick() {
  if (!Installer)
    return;
  const bool automatic = manager_.AutoInstall;
  FolderRequest request;
  request.Caption =
      Phrase(automatic ? MainPhrase::SelectGameFolder : MainPhrase::SelectManualFolder);
  request.InitialFolder = automatic ? AutoPath : ManualPath;
  request.Refusal = [language = koLangManager.rDefaultLanguage()](const std::string &folder) {
    return InstallStart::FolderRefusal(language, folder);
  };
  if (automatic) {
    request.RequiredFile = start_.Game().Program();
    request.LacksRequiredText = GameFolderProposal::LacksProgramText(
        koLangManager.rDefaultLanguage(), request.RequiredFile);
    for (const FoundGame &game : FoundGames)
      request.Places.push_back(
          {game.Folder, GameFolderProposal::Note(game, koLangManager.rDefaultLanguage())});
  }
  const auto chosen = dialogs_.ChooseFolder(request);
  // A cancelled or empty choice keeps the old path, but the hint and the manager are refreshed
  // either way.
  if (chosen && !chosen->empty())
    edtPath.Caption = *chosen;
  ShowPathHint();
  manager_.GamePath(edtPath.Caption);
  Changed();
}

// There is no Changed here, so the new hint reaches the edit only with the next ShowState.
void TfrmMainController::edtPathChange(const std::string &text) {
  if (!Installer)
    return;
  edtPath.Caption = text;
  ShowPathHint();
  manager_.GamePath(text);
}

// One press does three jobs: it is ignored during a run, closes the window after a finished run,
// and otherwise checks the file and starts the run.
void TfrmMainController::btnInstallClick() {
  if (Running)
    return;
  if (RunFinished) {
    Finish();
    view_.CloseWindow();
    return;
  }
  // The window opens without reading the whole file; each press checks it
  // before the run's first change. A short wait on this thread: some 25 ms
  // for 200 MiB in the page cache.
  if (start_.CheckDigest() == InstallerCheck::Result::Differs) {
    const std::string &language = manager_.CurrentLanguage();
    dialogs_.MessageBox("",
                        Installer ? InstallerCheck::DamagedText(language, ProgramPath)
                                  : InstallerCheck::DamagedUninstallerText(language, ProgramPath),
                        MessageIcon::Error, MessageButtons::Ok, true);
    return;
  }
  // Called as the run begins: only a real installer trades the path row for the progress bar, and
  // the install and vehicle buttons lock in every case.
  start_.OnStarting = [this] {
    if (manager_.FileSize(manager_.FileName) > SmallestInstaller) {
      for (ControlView *row : {&btnOpen, &imgPodlojkaEdt, &edtPath, &lblSelectFolder})
        row->Visible = false;
      Progress.Visible = true;
    }
    btnInstall.Enabled = false;
    btnRPM.Enabled = false;
    Running = true;
    Changed();
  };
  start_.Description = [this] { return view_.DescriptionText(); };
  // Run holds this thread until the run ends; the manager's hooks fire meanwhile, and
  // ProcessMessages keeps the window responsive.
  const InstallStart::Outcome outcome = start_.Run();
  Running = false;
  // Only a finished automatic run touches the Start-menu shortcut: an install creates it, a
  // removal deletes it.
  if (outcome == InstallStart::Outcome::Finished && manager_.AutoInstall && Extras)
    Installer ? Extras->CreateShorcutToProgramms() : Extras->DeleteProgramsShortcut();
  Changed();
}

void TfrmMainController::koActionManagerProgress() {
  const int64_t max = manager_.ProgressMax;
  // Percentage of the run, 0 while the total is unknown: 30 of 120 gives 25.
  ProgressPosition = max > 0 ? int(manager_.Progress * 100 / max) : 0;
  view_.SetTaskbarProgress(manager_.Progress, max);
  Changed();
  // Events run after the state is shown, so the bar repaints and Exit can be pressed in the middle
  // of a run.
  view_.ProcessMessages();
}

void TfrmMainController::koActionManagerFinish() {
  // RunFinished turns the install button into Finish, both in its caption and in btnInstallClick.
  RunFinished = true;
  ProgressPosition = 100;
  ShowFinishScreen();
  view_.BringToFront();
  Changed();
}

// Breaks after the first '!' or '.' that is followed by a space and more text: "Done. Reboot now."
// becomes "Done." and "Reboot now." on two lines. Text without such a break comes back unchanged.
std::string TfrmMainController::BreakAtSentence(const std::string &text) {
  for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
    const char before = text[at - 1];
    if ((before == '!' || before == '.') && at + 1 < text.size())
      return text.substr(0, at) + "\n" + text.substr(at + 1);
  }
  return text;
}

void TfrmMainController::ShowFinishScreen() {
  // An installed toolbar is not offered ticked again.
  if (Extras && Extras->IsToolbarInstalled())
    chkToolBarChecked = false;
  btnInstall.Enabled = true;
  for (ControlView *row : {&btnOpen, &imgPodlojkaEdt, &edtPath, &lblSelectFolder, &Progress})
    row->Visible = false;
  // Re-applying the current language rewrites the captions for the finished state, such as the
  // status line and the Finish button.
  koLangManager.ChangeLanguage(manager_.CurrentLanguage());
  lblStatus.Visible = true;
  // The offers follow a finished install only: not a rollback, not a removal.
  const bool offered = Installer && !manager_.RollbackStarted && manager_.PackageError.empty();
  for (ControlView *offer : {&imgFinishFrame, &lblToolBar, &lblToolBarAbout, &lblFavorite,
                             &lblShorcut, &chkToolBar, &chkFavorite, &chkShorcut})
    offer->Visible = offered;
  btnInstall.Caption = Phrase(MainPhrase::Finish);
  Changed();
}

// On any action's failure the strip is emptied and the bar filled.
void TfrmMainController::koActionManagerError() {
  view_.StripClear();
  ProgressPosition = 100;
  Changed();
}

void TfrmMainController::btnExitClick() {
  // A run and its rollback always complete: the window waits for them, and
  // says so.
  if (Running) {
    lblStatus.Caption = Phrase(MainPhrase::Installing);
    lblStatus.Visible = true;
    Changed();
    return;
  }
  // The screenshot viewers are hidden before the window closes.
  Viewers.HideAll();
  // Closing after a finished run hands over the user's choices just as Finish does; closing before
  // any run hands over none.
  if (RunFinished)
    Finish();
  view_.CloseWindow();
}

void TfrmMainController::Finish() {
  // Offers that were not shown are not taken.
  const bool offered = chkShorcut.Visible;
  // The choices go in the order shortcut, favorite, save, toolbar.
  if (Extras)
    Extras->Finished({offered && chkShorcutChecked, offered && chkFavoriteChecked, chkSaveChecked,
                      offered && chkToolBarChecked},
                     edtPath.Caption);
}

void TfrmMainController::Label1Click() {
  if (Extras)
    Extras->Label1Click();
}

void TfrmMainController::lblToolBarAboutClick() {
  if (Extras)
    Extras->lblToolBarAboutClick();
}

void TfrmMainController::lblAutorNameClick() {
  if (Extras)
    Extras->lblAutorNameClick();
}

void TfrmMainController::lblAutorWebClick() {
  if (Extras)
    Extras->lblAutorWebClick();
}

void TfrmMainController::lblUploaderTextClick() {
  if (Extras)
    Extras->lblUploaderTextClick();
}

// The picker is modal, so the language saved is the one chosen, or the old one if the picker
// closed without a click.
void TfrmMainController::imgLang3Click() {
  view_.ShowLanguagePicker();
  records_.SaveLang(koLangManager.rDefaultLanguage());
}

void TfrmMainController::StripButtons() {
  btnUp.Visible = view_.StripFindNext();
  btnDwn.Visible = view_.StripFindFirst();
}

void TfrmMainController::btnUpClick() {
  view_.StripScroll(-StripStep);
  StripButtons();
  Changed();
}

void TfrmMainController::btnDwnClick() {
  view_.StripScroll(StripStep);
  StripButtons();
  Changed();
}

// Each wheel step moves the description one position, clamped to 0..SliderMax: at 4 of 5, two
// steps give 5, not 6.
void TfrmMainController::Wheel(int steps) {
  if (!OverDescription)
    return;
  ZephSlider1Scroll(std::clamp(SliderPosition + steps, 0, SliderMax));
}

void TfrmMainController::ZephSlider1Scroll(int position) {
  SliderPosition = position;
  Changed();
}

// A range of 0 means the whole text fits, so the slider hides.
void TfrmMainController::lblDescriptionCaptionChange(int max) {
  SliderMax = max;
  ZephSlider1.Visible = max != 0;
  Changed();
}

} // namespace kindrel
