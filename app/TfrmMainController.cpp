#include "TfrmMainController.h"

#include "GuardedStart.h"
#include "MainWindowPhrases.h"

#include "engine/GameFolder.h"
#include "engine/PackagePath.h"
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
constexpr int StripStep = 25;

// Cyrillic letters too.
std::string Upper(const std::string &text) {
  return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

TfrmMainController::TfrmMainController(TVxActionManager &manager, RegistryRecords &records,
                                       FileSystem &files, Dialogs &dialogs, Processes &processes)
    : LangRU("RU", "Русский", MainWindowPhrases("RU")),
      LangEN("EN", "English", MainWindowPhrases("EN")),
      LangDE("DE", "Deutsch", MainWindowPhrases("DE")), manager_(manager), records_(records),
      files_(files), dialogs_(dialogs), processes_(processes) {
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
  manager_.OnSetAccount = [this](TVxLangSource *sender, std::string &wPath, std::string &wData) {
    records_.koActionManagerSetAccount(sender, wPath, wData);
  };
  for (ControlView *hidden : {&chkSave, &lblSave, &Progress, &imgFinishFrame, &lblStatus,
                              &chkToolBar, &lblToolBar, &lblToolBarAbout, &chkFavorite,
                              &lblFavorite, &chkShorcut, &lblShorcut, &lblBublished})
    hidden->Visible = false;
  chkToolBar.Left = chkFavorite.Left = chkShorcut.Left = 59;
  lblVersion.Caption = "Kindrel v3.01";
}

std::string TfrmMainController::UninstallerPathOf(const std::string &gamePath,
                                                  const std::string &fileName,
                                                  const std::string &modelName) {
  if (modelName.empty())
    return gamePath + "Fennwick\\Uninstall " + fileName;
  // The vehicle's name comes from the package: it names a file, never a
  // folder.
  std::string model = modelName;
  std::replace_if(model.begin(), model.end(), [](char c) { return c == '\\' || c == '/'; }, '_');
  return gamePath + "Fennwick\\Uninstall(" + model + ")" + fileName;
}

std::string TfrmMainController::Config(const char *section, const char *name,
                                       const char *fallback) const {
  return manager_.DataConfig.ReadString(section, name, fallback);
}

void TfrmMainController::Changed() {
  if (OnChange)
    OnChange();
}

void TfrmMainController::ErrorBox(int phrase) {
  dialogs_.MessageBox("", Phrase(phrase), MessageIcon::Error, MessageButtons::Ok, true);
}

void TfrmMainController::FormCreate(const std::string &programPath) {
  manager_.FileName = programPath;
  manager_.ExeName = programPath;
  ProgramPath = programPath;
  koLangManager.ChangeLanguage("RU");
  LoadSettingToRegistry();
  if (processes_.IsRunning(GameExe)) {
    ErrorBox(23);
    Terminated = true;
  }
  if (StripLock)
    StripLock(true);
  const bool loaded = manager_.LoadData();
  // A rollback turns the manager into an uninstaller: the window keeps what
  // the program is.
  Installer = manager_.Installator;
  PackageLoaded = true;
  if (StripLock)
    StripLock(false);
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
  LoadSettingToRegistry();
  Title = Config("MOD_DESCRIPTION", "MOD_NAME");
  manager_.SelfDelete = false;
  if (!Installer) {
    for (ControlView *row : {&lblTypeInstall, &btnTypeInstall, &lblSave, &chkSave})
      row->Visible = false;
    // Its folder is the one it sits in; there is nothing to choose.
    btnOpen.Visible = false;
    edtPath.Enabled = false;
  }
  if (!StripCount || StripCount() == 0) {
    btnUp.Visible = btnDwn.Visible = NbImageScroll.Visible = false;
    WindowWidth = WidthWithoutStrip;
  } else {
    StripButtons();
  }
  if (!manager_.Publish)
    lblBublished.Visible = true;
  if (!DescriptionText || DescriptionText().empty())
    ZephSlider1.Visible = false;
  Changed();
}

void TfrmMainController::LoadSettingToRegistry() {
  const RegistryRecords::LoadedSettings settings = records_.LoadSettingToRegistry(GameName);
  AutoPath = settings.AutoPath;
  ManualPath = settings.ManualPath;
  manager_.AutoInstall = settings.AutoInstall;
  lblSelectFolder.Caption = Phrase(settings.AutoInstall ? 1 : 27);
  TypeItem = settings.AutoInstall ? 0 : 1;
  edtPath.Caption = Installer ? settings.Path : GameFolder::OfUninstaller(ProgramPath);
  // A stored language the window does not know is asked for again.
  if (settings.Language.empty() || !koLangManager.ChangeLanguage(settings.Language)) {
    if (ShowLanguagePicker)
      ShowLanguagePicker();
    records_.SaveLang(koLangManager.rDefaultLanguage());
  }
  // Until the package is read the program may be an uninstaller, whose
  // folder is its own: no other folder's records are touched before then.
  if (PackageLoaded)
    manager_.GamePath(edtPath.Caption);
  Changed();
}

void TfrmMainController::koLangManagerLangChange(const std::string &) {
  lblToolBar.Caption = Phrase(6);
  lblToolBarAbout.Caption = Phrase(7);
  lblFavorite.Caption = Phrase(8);
  lblShorcut.Caption = Phrase(9);
  lblSelectFolder.Caption = Phrase(manager_.AutoInstall ? 1 : 27);
  const bool installer = Installer;
  lblStatus.Caption = Phrase(manager_.RollbackStarted ? (installer ? 11 : 21) : (installer ? 10 : 20));
  btnInstall.Caption = Phrase(RunFinished ? 5 : installer ? 12 : 19);
  btnExit.Caption = Phrase(13);
  btnOpen.Caption = Phrase(14);
  lblSave.Caption = Phrase(15);
  lblTypeInstall.Caption = Phrase(16);
  imgLang.Caption = koLangManager.rDefaultLanguage();
  manager_.CurrentLanguage(koLangManager.rDefaultLanguage());
  if (RefreshDataControls)
    RefreshDataControls();
  AlignFinishOffers();
  TypeCaptions[0] = Phrase(3);
  TypeCaptions[1] = Phrase(2);
  TypeItem = manager_.AutoInstall ? 0 : 1;
  imgLangHint = Phrase(18);
  ShowPublishWarning();
  Changed();
}

void TfrmMainController::ShowPublishWarning() {
  if (manager_.Publish) {
    lblBublished.Visible = lblAchtung.Visible = false;
    return;
  }
  lblBublished.Caption = Phrase(17);
  lblAchtung.Caption = Upper(Phrase(26));
}

void TfrmMainController::AlignFinishOffers() {
  const int left = chkToolBar.Left + CheckBoxWidth + OfferGap;
  lblToolBar.Left = lblFavorite.Left = lblShorcut.Left = left;
  lblToolBarAbout.Left =
      left + (TextWidth ? TextWidth(lblToolBar.Caption) : 0) + OfferGap;
}

void TfrmMainController::btnTypeInstallClick() {
  if (manager_.AutoInstall) {
    lblSelectFolder.Caption = Phrase(27);
    TypeItem = 1;
    manager_.AutoInstall = false;
    edtPath.Caption = ManualPath;
  } else {
    lblSelectFolder.Caption = Phrase(1);
    TypeItem = 0;
    manager_.AutoInstall = true;
    edtPath.Caption = AutoPath;
  }
  manager_.GamePath(edtPath.Caption);
  chkSaveChecked = true;
  chkSave.Visible = lblSave.Visible = true;
  Changed();
}

void TfrmMainController::btnOpenClick() {
  if (!Installer)
    return;
  const bool automatic = manager_.AutoInstall;
  const auto chosen = dialogs_.BrowseForFolder(Phrase(automatic ? 1 : 27),
                                               automatic ? AutoPath : ManualPath,
                                               automatic ? GameExe : "");
  if (chosen && !chosen->empty())
    edtPath.Caption = *chosen;
  manager_.GamePath(edtPath.Caption);
  Changed();
}

void TfrmMainController::edtPathChange(const std::string &text) {
  if (!Installer)
    return;
  edtPath.Caption = text;
  manager_.GamePath(text);
}

void TfrmMainController::SetCreatingBacup() {
  manager_.CreatingBacup = !files_.FileExists(manager_.UninstallerPath);
}

void TfrmMainController::btnInstallClick() {
  if (Running)
    return;
  if (processes_.IsRunning(GameExe)) {
    ErrorBox(Installer ? 23 : 24);
    return;
  }
  // The folder as the manager holds it, with its separator.
  const std::string game = manager_.GamePath();
  if (manager_.AutoInstall && !files_.FileExists(game + GameExe)) {
    ErrorBox(22);
    return;
  }
  if (RunFinished) {
    if (Finished)
      Finished();
    if (CloseWindow)
      CloseWindow();
    return;
  }
  if (manager_.AutoInstall && !files_.DirectoryExists(game + "Fennwick\\"))
    files_.ForceDirectories(game + "Fennwick\\");
  // One run per folder, and whatever an interrupted run left is undone
  // first; the window stays as it is when the run cannot start.
  if (manager_.AutoInstall && Guard && !Guard->Lock(game, manager_.CurrentLanguage()))
    return;
  manager_.UninstallerPath = UninstallerPathOf(game, std::string(PackagePath::FileNameOf(manager_.FileName)),
                                               Config("RPM", "REPLASE_MODEL_NAME"));
  SetCreatingBacup();
  if (Guard && !Guard->BeforeStart(manager_)) {
    Guard->Unlock();
    return;
  }
  if (manager_.FileSize(manager_.FileName) > SmallestInstaller) {
    for (ControlView *row : {&btnOpen, &imgPodlojkaEdt, &edtPath, &lblSelectFolder})
      row->Visible = false;
    Progress.Visible = true;
  }
  btnInstall.Enabled = false;
  Running = true;
  Changed();
  manager_.Start();
  if (Guard)
    Guard->AfterStart(manager_);
  Running = false;
  Changed();
}

void TfrmMainController::koActionManagerProgress() {
  const int64_t max = manager_.ProgressMax;
  ProgressPosition = max > 0 ? int(manager_.Progress * 100 / max) : 0;
  if (SetTaskbarProgress)
    SetTaskbarProgress(manager_.Progress, max);
  Changed();
  if (ProcessMessages)
    ProcessMessages();
}

void TfrmMainController::koActionManagerFinish() {
  const bool rolledBack = manager_.RollbackStarted;
  manager_.SelfDelete = !rolledBack;
  RunFinished = true;
  ProgressPosition = 100;
  ShowFinishScreen();
  if (!rolledBack && manager_.AutoInstall) {
    // A record that cannot be written is no failure of the install.
    if (Installer) {
      records_.SaveModInfo(DescriptionText ? DescriptionText() : std::string());
      if (CreateShorcutToProgramms)
        CreateShorcutToProgramms();
    } else {
      records_.RemoveModRecord();
      if (DeleteProgramsShortcut)
        DeleteProgramsShortcut();
    }
  }
  if (BringToFront)
    BringToFront();
  Changed();
}

void TfrmMainController::ShowFinishScreen() {
  if (IsToolbarInstalled && IsToolbarInstalled())
    chkToolBarChecked = false;
  btnInstall.Enabled = true;
  for (ControlView *row : {&btnOpen, &imgPodlojkaEdt, &edtPath, &lblSelectFolder, &Progress})
    row->Visible = false;
  koLangManager.ChangeLanguage(manager_.CurrentLanguage());
  for (ControlView *offer : {&imgFinishFrame, &lblStatus, &lblToolBar, &lblToolBarAbout,
                             &lblFavorite, &lblShorcut, &chkToolBar, &chkFavorite, &chkShorcut})
    offer->Visible = true;
  btnInstall.Caption = Phrase(5);
  Changed();
}

void TfrmMainController::koActionManagerError() {
  if (StripClear)
    StripClear();
  ProgressPosition = 100;
  Changed();
}

void TfrmMainController::btnExitClick() {
  // A run and its rollback always complete: the window waits for them.
  if (Running)
    return;
  Viewers.HideAll();
  if (RunFinished && Finished)
    Finished();
  if (CloseWindow)
    CloseWindow();
}

void TfrmMainController::imgLang3Click() {
  if (ShowLanguagePicker)
    ShowLanguagePicker();
  records_.SaveLang(koLangManager.rDefaultLanguage());
}

void TfrmMainController::StripButtons() {
  btnUp.Visible = StripFindNext && StripFindNext();
  btnDwn.Visible = StripFindFirst && StripFindFirst();
}

void TfrmMainController::btnUpClick() {
  if (StripScroll)
    StripScroll(-StripStep);
  StripButtons();
  Changed();
}

void TfrmMainController::btnDwnClick() {
  if (StripScroll)
    StripScroll(StripStep);
  StripButtons();
  Changed();
}

void TfrmMainController::Wheel(int steps) {
  if (!OverDescription)
    return;
  ZephSlider1Scroll(std::clamp(SliderPosition + steps, 0, SliderMax));
}

void TfrmMainController::ZephSlider1Scroll(int position) {
  SliderPosition = position;
  Changed();
}

void TfrmMainController::lblDescriptionCaptionChange(int max) {
  SliderMax = max;
  ZephSlider1.Visible = max != 0;
  Changed();
}

} // namespace kindrel
