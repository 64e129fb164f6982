#pragma once

#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QString>

#include <optional>
#include <string>

namespace kindrel {

// The folder picker behind the browse button: folders only, hidden ones
// too (Wine prefixes and Steam live in them), the selection with a trailing
// separator in a status line and in the owner's caption, and, when a
// required file is named, only a folder holding it accepted, with the
// reason under the status line when it is not. The side bar lists the home
// folder and the request's places. It opens in the initial folder, or in
// the home folder when that is empty or missing.
class FolderBrowser : public QFileDialog {
public:
  static constexpr int StatusLength = 52;
  static constexpr int SideBarWidth = 330;

  FolderBrowser(QWidget *owner, const FolderRequest &request);
  FolderBrowser(QWidget *owner, const QString &title, const QString &initialFolder,
                const QString &requiredFile);

  // The chosen folder with its trailing separator, or nothing on cancel.
  static std::optional<std::string> Browse(QWidget *owner, const FolderRequest &request);

  // The status line's text: a path longer than StatusLength characters is
  // cut there and followed by "...".
  static QString StatusLine(const QString &path);
  // A side-bar entry's text: the folder and the one it sits in
  // ("Heroic/GTA San Andreas").
  static QString PlaceLabel(const QString &folder);
  // The folder with one trailing separator.
  static QString WithSeparator(const QString &folder);
  // Whether OK may take the folder.
  // Why the request refuses the folder whatever it holds; empty when it
  // does not.
  std::string Refusal(const QString &folder) const;
  bool Acceptable(const QString &folder) const;

  QString Selected() const { return selected_; }
  QString Status() const { return status_->text(); }
  // The text a side-bar row shows: the home folder, then the places.
  QString SideBarText(int row) const;
  // Why OK is greyed; empty while it is not.
  QString Reason() const { return reason_->text(); }

  void accept() override;

private:
  void SelectionChanged(const QString &folder);
  void UpdateOk();

  QWidget *owner_;
  FolderRequest request_;
  QString selected_;
  QLabel *status_;
  QLabel *reason_;
  QStringList placeLabels_;
};

} // namespace kindrel
