/*
 * Implements the toolbar download gauge. The constructor fixes the size, creates the private
 * folder and routes the downloader's three callbacks to the members. showEvent centres the dialog
 * and FormShow starts the download. A finish either starts a file whose signature passes or
 * deletes it, then leaves. An error asks Retry or Cancel on the UI thread and marks the failed
 * worker's coming finish to be skipped, so the retry begins only after that finish.
 */
#include "TfrmProgress.h"

#include "FinishingExtras.h"
#include "TkoLangManager.h"

#include "run/MainWindowPhrases.h"

#include "controls/ControlResources.h"
#include "controls/KindrelSkins.h"
#include "platform/CodeSigning.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "platform/UiDispatch.h"

#include <QPainter>

#include <algorithm>

namespace kindrel {

TfrmProgress::TfrmProgress(Shell &shell, FileSystem &files, CodeSigning &signing,
                           UiDispatch &dispatch, Dialogs &dialogs, const TkoLangManager &languages,
                           Settings settings, QWidget *owner)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Dialog), shell_(shell), files_(files),
      signing_(signing), dispatch_(dispatch), dialogs_(dialogs), languages_(languages),
      settings_(std::move(settings)), VxDownloader1(files, dispatch) {
  // 181 by 20. 230 of 255 gives about 0.90 opacity.
  setFixedSize(GaugeWidth, GaugeHeight);
  setModal(true);
  setWindowOpacity(AlphaBlendValue / 255.0);
  // Only this user can write there, so the file checked is the file
  // started. Without the folder the download fails and says so.
  folder_ = shell_.CreatePrivateTempFolder();
  VxDownloader1.FileName = folder_.empty() ? std::string() : folder_ + "toolbar.exe";
  VxDownloader1.OnProgress = [this](TVxDownloader *sender, int position) {
    VxDownloader1Progress(sender, position);
  };
  VxDownloader1.OnFinish = [this](TVxDownloaderThread *sender, const std::string &wPath,
                                  const std::string &wData) {
    VxDownloader1Finish(sender, wPath, wData);
  };
  VxDownloader1.OnError = [this](TVxDownloader *sender, int code, const std::string &url,
                                 const std::string &fileName) {
    VxDownloader1Error(sender, code, url, fileName);
  };
}

TfrmProgress::~TfrmProgress() {
  // Ends a wait in VxDownloader1Error that is still pending when the dialog is destroyed.
  closing_.request_stop();
}

void TfrmProgress::showEvent(QShowEvent *event) {
  if (QWidget *owner = parentWidget())
    move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
  QDialog::showEvent(event);
  FormShow();
}

void TfrmProgress::FormShow() {
  VxDownloader1.URL =
      FinishingExtras::ToolbarDownloadAddress(settings_.SiteUrl, languages_.rDefaultLanguage());
  // Each show builds the address anew from the site and the current default language.
  VxDownloader1.DownloadFile();
}

void TfrmProgress::VxDownloader1Progress(TVxDownloader *, int position) {
  // Values outside 0 to 100 are clamped, so paintEvent's fill never leaves the gauge.
  position_ = std::clamp(position, 0, 100);
  update();
}

void TfrmProgress::Leave() {
  hide();
  if (CloseMainWindow)
    CloseMainWindow();
}

void TfrmProgress::VxDownloader1Finish(TVxDownloaderThread *, const std::string &,
                                       const std::string &wData) {
  if (!SkipNextFinish) {
    if (signing_.IsSignedBy(wData, settings_.ToolbarPublisher)) {
      shell_.OpenDocument(wData);
    } else {
      files_.DeleteFile(wData);
      // The folder is removed only with a rejected file.
      if (!folder_.empty())
        files_.RemoveDirectory(folder_);
    }
    Leave();
  }
  // Cleared after every finish, so at most one finish is skipped per error.
  SkipNextFinish = false;
  // A Retry chosen in the error box starts the new download here, after the failed worker has
  // finished.
  if (retryPending_) {
    retryPending_ = false;
    VxDownloader1.DownloadFile();
  }
}

void TfrmProgress::VxDownloader1Error(TVxDownloader *, int, const std::string &,
                                      const std::string &) {
  dispatch_.RunAndWait(
      [this] {
        const MessageResult answer =
            dialogs_.MessageBox(languages_.rLng(int(MainPhrase::Error) - 1),
                                languages_.rLng(int(MainPhrase::ToolbarNeedsInternet) - 1),
                                MessageIcon::None, MessageButtons::RetryCancel, false);
        if (answer == MessageResult::Retry)
          retryPending_ = true;
        else
          Leave();
        // Set whatever the answer, because the failed worker still reports a finish.
        SkipNextFinish = true;
      },
      closing_.get_token());
}

void TfrmProgress::paintEvent(QPaintEvent *) {
  // A gauge: a frame, the filled part, and the percentage centred over both,
  // drawn again in the dark colour where the fill lies under it.
  QPainter painter(this);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  painter.fillRect(rect(), KindrelSkins::MutedTextColor);
  painter.fillRect(inner, QColor(0x1E, 0x23, 0x2B));
  // The inner area is 179 wide (181 less the 1-pixel frame on each side), so 50% fills 179 * 50 /
  // 100 = 89 pixels.
  const int fill = inner.width() * position_ / 100;
  const QRect filled(inner.left(), inner.top(), fill, inner.height());
  painter.fillRect(filled, KindrelSkins::AccentColor);

  painter.setFont(ControlResources::UiFont(12, true));
  const QString text = QString::number(position_) + QLatin1Char('%');
  painter.setPen(KindrelSkins::TextColor);
  painter.drawText(inner, Qt::AlignCenter, text);
  // The second draw shows only over the fill, so each part of the text contrasts with what lies
  // under it.
  painter.setClipRect(filled);
  painter.setPen(KindrelSkins::OnAccentColor);
  painter.drawText(inner, Qt::AlignCenter, text);
}

} // namespace kindrel
