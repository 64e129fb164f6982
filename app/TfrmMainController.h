#pragma once

#include "ScreenshotViewers.h"
#include "TkoLang.h"
#include "TkoLangManager.h"

#include "run/MainWindowPhrases.h"

#include "platform/GameFinder.h"

#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel {

class Dialogs;
class FinishingExtras;
class MainView;
class FileSystem;
class InstallStart;
class Processes;
class RegistryRecords;
class TVxActionManager;

// What the window shows of one control.
struct ControlView {
  bool Visible = true;
  bool Enabled = true;
  std::string Caption;
  int Left = 0;
};

// The main window without its widgets: every state the window's controls
// show, and the handlers of its events, over the install sequence and its
// manager, the records and the platform ports. The widgets show this state after each
// handler (OnChange) and forward their events here.
class TfrmMainController {
public:
  static constexpr const char *GameName = "GTA San Andreas";
  static constexpr int FullWidth = 1095;
  static constexpr int WidthWithoutStrip = 811;

  // The install runs through start, which also records it in records; the
  // widgets are reached through view.
  TfrmMainController(MainView &view, InstallStart &start, RegistryRecords &records,
                     FileSystem &files, Dialogs &dialogs, Processes &processes);

  // State -------------------------------------------------------------
  std::string ManualPath;
  std::string AutoPath;
  bool RunFinished = false;
  bool OverDescription = false;
  QPoint DragOrigin;
  // Set when the program is to end without serving the user.
  bool Terminated = false;
  // Whether this program is an installer (else an uninstaller), as its
  // package says.
  bool Installer = true;
  // While the manager's Start runs; the run and any rollback always finish.
  bool Running = false;
  // This program's file, as FormCreate was given it.
  std::string ProgramPath;
  // Set once FormCreate has read the package.
  bool PackageLoaded = false;
  int WindowWidth = FullWidth;
  std::string Title;

  TkoLangManager koLangManager;
  TkoLang LangRU;
  TkoLang LangEN;
  TkoLang LangDE;
  ScreenshotViewers Viewers;

  // Controls ----------------------------------------------------------
  ControlView lblTypeInstall, btnTypeInstall, chkSave, lblSave, lblSelectFolder, edtPath,
      imgPodlojkaEdt, btnOpen, Progress, btnInstall, btnExit, imgLang, lblAchtung, lblBublished,
      lblStatus, imgFinishFrame, chkToolBar, lblToolBar, lblToolBarAbout, chkFavorite, lblFavorite,
      chkShorcut, lblShorcut, NbImageScroll, btnUp, btnDwn, ZephSlider1, lblVersion, Label1;
  // The vehicle picker's Change button (shown by the vehicle's action): the
  // vehicle is chosen before the run, never during or after it.
  ControlView btnRPM;
  // The type button's two captions and the one it shows.
  std::string TypeCaptions[2];
  int TypeItem = 0;
  bool chkSaveChecked = false;
  // A download the player did not choose is never made: unticked until ticked.
  bool chkToolBarChecked = false;
  bool chkFavoriteChecked = true;
  bool chkShorcutChecked = true;
  int ProgressPosition = 0;
  std::string imgLangHint;
  int SliderPosition = 0;
  int SliderMax = 0;

  // The finish screen's offers, the Start-menu shortcut and the links;
  // none without it.
  FinishingExtras *Extras = nullptr;
  // Looks for the package's game once, when the settings are first read
  // after the package. Without it the stored or default folder is shown as
  // it is.
  GameFinder *Finder = nullptr;
  // What Finder found: the folder browser lists them beside its tree.
  std::vector<FoundGame> FoundGames;
  // What the empty path edit says: no game folder was found.
  std::string edtPathHint;

  // Handlers ----------------------------------------------------------
  void FormCreate(const std::string &programPath);
  void LoadSettingToRegistry();
  void koLangManagerLangChange(const std::string &name);
  void btnTypeInstallClick();
  void btnOpenClick();
  void edtPathChange(const std::string &text);
  void btnInstallClick();
  void koActionManagerProgress();
  void koActionManagerFinish();
  void koActionManagerError();
  void btnExitClick();
  void imgLang3Click();
  // The web links: the site, the toolbar's page, the author's and the
  // uploader's pages.
  void Label1Click();
  void lblToolBarAboutClick();
  void lblAutorNameClick();
  void lblAutorWebClick();
  void lblUploaderTextClick();
  void btnUpClick();
  void btnDwnClick();
  void Wheel(int steps);
  void ZephSlider1Scroll(int position);
  void lblDescriptionCaptionChange(int max);

  // A headline of two sentences on two lines, broken after the first: a
  // headline too long for one line then never leaves one word alone on
  // the second. Other texts come back as they are.
  static std::string BreakAtSentence(const std::string &text);

  void ShowFinishScreen();
  void ShowPublishWarning();
  void AlignFinishOffers();

private:
  std::string Phrase(MainPhrase phrase) const { return koLangManager.rLng(int(phrase) - 1); }
  std::string Config(const char *section, const char *name, const char *fallback = "") const;
  void ErrorBox(MainPhrase phrase);
  // Finish pressed: the offers ticked on the finish screen are carried out.
  void Finish();
  void StripButtons();
  void Changed();
  // The automatic folder to show: with a finder, the one GameFolderProposal
  // picks (nothing that does not hold the game); without one, stored.
  std::string ProposedAutoPath(const std::string &stored, bool wasStored);
  // The edit's hint while it is empty in the automatic type.
  void ShowPathHint();
  bool gamesSearched_ = false;

  TVxActionManager &manager_;
  RegistryRecords &records_;
  FileSystem &files_;
  Dialogs &dialogs_;
  Processes &processes_;
  InstallStart &start_;
  MainView &view_;
};

} // namespace kindrel
