#pragma once

#include "TVxDownloader.h"

#include "engine/Settings.h"

#include <QDialog>

#include <functional>
#include <stop_token>
#include <string>

namespace kindrel {

class CodeSigning;
class Dialogs;
class FileSystem;
class Shell;
class TkoLangManager;
class TVxDownloaderThread;
class UiDispatch;

// The toolbar's download window: a borderless, slightly transparent gauge
// centred over the main window. Shown, it downloads the toolbar's
// installer for the current language into a private temporary folder and
// starts it, but only when its signature is valid and issued to the
// toolbar's publisher; a file that fails is deleted. Either way, or on
// Cancel after a failed download, it hides and closes the main window.
class TfrmProgress : public QDialog {
public:
  static constexpr int GaugeWidth = 181;
  static constexpr int GaugeHeight = 20;
  static constexpr int AlphaBlendValue = 230;

  TfrmProgress(Shell &shell, FileSystem &files, CodeSigning &signing, UiDispatch &dispatch,
               Dialogs &dialogs, const TkoLangManager &languages, Settings settings,
               QWidget *owner = nullptr);
  ~TfrmProgress() override;

  // Set by a failed download: its worker's finish is not a download.
  bool SkipNextFinish = false;
  // Closes the main window, which ends the program.
  std::function<void()> CloseMainWindow;

  int Position() const { return position_; }

  void FormShow();
  void VxDownloader1Progress(TVxDownloader *Sender, int position);
  void VxDownloader1Finish(TVxDownloaderThread *Sender, const std::string &wPath,
                           const std::string &wData);
  // Runs on the worker; the box and what follows run on the UI thread.
  void VxDownloader1Error(TVxDownloader *Sender, int ErrorCode, const std::string &URL,
                          const std::string &FileName);

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void Leave();

  Shell &shell_;
  FileSystem &files_;
  CodeSigning &signing_;
  UiDispatch &dispatch_;
  Dialogs &dialogs_;
  const TkoLangManager &languages_;
  Settings settings_;
  // The private folder the installer is downloaded into.
  std::string folder_;
  int position_ = 0;
  // Retry waits for the failed worker's finish, so the two never overlap.
  bool retryPending_ = false;
  // Ends an error box's wait when the window goes first.
  std::stop_source closing_;

public:
  // Last, so it goes first: its workers are stopped while all they use
  // still exists.
  TVxDownloader VxDownloader1;
};

} // namespace kindrel
