#pragma once

#include "MainView.h"
#include "QtTranslations.h"
#include "TfrmMainController.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <utility>
#include <vector>

namespace kindrel {

class ActionSet;
class FinishingExtras;
class InstallStart;
class TNbImageScroll;
class TfrmRPM;
class TfrmScrinShot;
class TkoAlphaShow;
class ZephCheckBox;
class ZephImageButton;
class ZephLabel;
class ZephLabelButton;
class ZephLabelColor;
class ZephProgressPng;
class ZephSlider;
class ZephStechButton;

// The installer's main window: the skinned controls at their places, showing
// what the controller holds after each of its handlers and forwarding their
// events to it. The info actions fill their own labels in it.
class TfrmMain : public QWidget, public MainView {
public:
  // The window runs the install through start and shows its actions.
  TfrmMain(InstallStart &start, RegistryRecords &records, FileSystem &files, Dialogs &dialogs,
           Processes &processes, QWidget *parent = nullptr);
  ~TfrmMain() override;

  TfrmMainController &Controller() { return controller_; }
  // Loads the package into the window; Terminated() tells whether the
  // program is to end instead of showing it.
  void FormCreate(const std::string &programPath);
  bool Terminated() const { return controller_.Terminated; }
  // The finish screen's offers, the Start-menu shortcut and the links go
  // to extras; before FormCreate, whose folder reaches the records.
  void BindExtras(FinishingExtras &extras, RegistryRecords &records);

  // The controls the user works with, for the tests that click them.
  QLineEdit *edtPath() const { return edtPath_; }
  ZephStechButton *btnOpen() const { return btnOpen_; }
  ZephStechButton *btnInstall() const { return btnInstall_; }
  ZephStechButton *btnExit() const { return btnExit_; }
  ZephStechButton *imgLang() const { return imgLang_; }
  ZephLabelButton *btnTypeInstall() const { return btnTypeInstall_; }
  ZephStechButton *btnRPM() const { return btnRPM_; }
  QLabel *imgSpotlight() const { return imgSpotlight_; }
  QLabel *imgAutorFrame() const { return imgAutorFrame_; }
  QLabel *imgUploaderFrame() const { return imgUploaderFrame_; }
  TNbImageScroll *NbImageScroll() const { return NbImageScroll_; }
  TfrmRPM *Picker() const { return picker_; }
  TfrmScrinShot *Viewer(int index) const { return viewers_[size_t(index)]; }

  // MainView.
  void ShowState() override;
  void ProcessMessages() override;
  void SetTaskbarProgress(int64_t completed, int64_t total) override;
  void ShowLanguagePicker() override;
  void UiLanguage(const std::string &language) override;
  int TextWidth(const std::string &text) override;
  int StripCount() override;
  bool StripFindNext() override;
  bool StripFindFirst() override;
  void StripScroll(int step) override;
  void StripClear() override;
  void StripLock(bool locked) override;
  void RefreshDataControls() override;
  std::string DescriptionText() override;
  void BringToFront() override;
  void CloseWindow() override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // TfrmMainLayout.cpp: every control at its place, on its art.
  void BuildControls();
  void BuildInfoBlocks();
  void BuildFinishScreen();
  void BuildStrip();
  void BindActions(ActionSet &actions);
  void BindController();

  TVxActionManager &manager_;
  TfrmMainController controller_;
  ActionSet &actions_;
  // Each controller view and the widget that shows it.
  std::vector<std::pair<ControlView *, QWidget *>> views_;

  QLabel *imgModFrame_ = nullptr;
  QLabel *lblModName_ = nullptr;
  ZephLabel *lblDescription_ = nullptr;
  ZephSlider *ZephSlider1_ = nullptr;
  QLabel *imgAutorFrame_ = nullptr;
  QLabel *imgUploaderFrame_ = nullptr;
  QLabel *imgRPM_ = nullptr;
  QLabel *imgReplaseModel_ = nullptr;
  QLabel *imgSpotlight_ = nullptr;
  ZephStechButton *btnRPM_ = nullptr;
  TNbImageScroll *NbImageScroll_ = nullptr;
  ZephImageButton *btnUp_ = nullptr;
  ZephImageButton *btnDwn_ = nullptr;
  ZephLabelColor *lblTypeInstall_ = nullptr;
  ZephLabelButton *btnTypeInstall_ = nullptr;
  ZephCheckBox *chkSave_ = nullptr;
  ZephLabelColor *lblSave_ = nullptr;
  ZephLabelColor *lblSelectFolder_ = nullptr;
  QLabel *imgPodlojkaEdt_ = nullptr;
  QLineEdit *edtPath_ = nullptr;
  ZephStechButton *btnOpen_ = nullptr;
  ZephProgressPng *Progress_ = nullptr;
  ZephStechButton *btnInstall_ = nullptr;
  ZephStechButton *btnExit_ = nullptr;
  ZephStechButton *imgLang_ = nullptr;
  ZephLabelColor *lblAchtung_ = nullptr;
  ZephLabelColor *lblBublished_ = nullptr;
  ZephLabelColor *lblVersion_ = nullptr;
  ZephLabelColor *Label1_ = nullptr;
  QLabel *imgFinishFrame_ = nullptr;
  ZephLabelColor *lblStatus_ = nullptr;
  ZephCheckBox *chkToolBar_ = nullptr;
  ZephLabelColor *lblToolBar_ = nullptr;
  ZephLabelColor *lblToolBarAbout_ = nullptr;
  ZephCheckBox *chkFavorite_ = nullptr;
  ZephLabelColor *lblFavorite_ = nullptr;
  ZephCheckBox *chkShorcut_ = nullptr;
  ZephLabelColor *lblShorcut_ = nullptr;
  TfrmRPM *picker_ = nullptr;
  TfrmScrinShot *viewers_[2] = {};
  TkoAlphaShow *koAlphaShow_ = nullptr;
  bool dragging_ = false;
  QtTranslations translations_;
};

} // namespace kindrel
