#include "FolderBrowser.h"

#include "platform/posix/PosixFileSystem.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QUrl>

namespace kindrel {

namespace {

FolderRequest Request(const QString &title, const QString &initialFolder,
                      const QString &requiredFile) {
  FolderRequest request;
  request.Caption = title.toStdString();
  request.InitialFolder = initialFolder.toStdString();
  request.RequiredFile = requiredFile.toStdString();
  return request;
}

// Draws the side bar's entries with the labels of the places; the home
// folder's entry comes first and keeps its own.
class PlaceDelegate : public QStyledItemDelegate {
public:
  PlaceDelegate(const QStringList &labels, QObject *parent)
      : QStyledItemDelegate(parent), labels_(labels) {}

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const int place = index.row() - 1;
    if (place >= 0 && place < labels_.size())
      option->text = labels_[place];
  }

private:
  QStringList labels_;
};

QString WithoutSeparator(QString folder) {
  while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith('\\')))
    folder.chop(1);
  return folder;
}

} // namespace

FolderBrowser::FolderBrowser(QWidget *owner, const QString &title, const QString &initialFolder,
                             const QString &requiredFile)
    : FolderBrowser(owner, Request(title, initialFolder, requiredFile)) {}

FolderBrowser::FolderBrowser(QWidget *owner, const FolderRequest &request)
    : QFileDialog(owner, QString::fromStdString(request.Caption)), owner_(owner), request_(request),
      status_(new QLabel(this)), reason_(new QLabel(this)) {
  // Qt's own dialog: the status line, the side bar and the OK rule need its
  // widgets.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::ShowDirsOnly);
  setFileMode(QFileDialog::Directory);
  setFilter(filter() | QDir::Hidden);
  QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
  for (const FolderRequest::Place &place : request_.Places)
    places.append(QUrl::fromLocalFile(WithoutSeparator(QString::fromStdString(place.Folder))));
  setSidebarUrls(places);
  // Copies of the game are mostly named alike ("GTA San Andreas"): each
  // side-bar entry also names the folder it sits in. The side bar's model
  // resets its texts whenever the file system model reports, so the label
  // is given where the entry is drawn.
  for (const FolderRequest::Place &place : request_.Places)
    placeLabels_.append(PlaceLabel(QString::fromStdString(place.Folder)));
  if (auto *sidebar = findChild<QListView *>(QStringLiteral("sidebar")))
    sidebar->setItemDelegate(new PlaceDelegate(placeLabels_, sidebar));
  if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter")))
    splitter->setSizes({SideBarWidth, 600});
  resize(960, 500);
  reason_->setWordWrap(true);
  if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
    const int row = grid->rowCount();
    grid->addWidget(status_, row, 0, 1, grid->columnCount());
    grid->addWidget(reason_, row + 1, 0, 1, grid->columnCount());
  }
  // Queued: the dialog sets its OK button on the same change first.
  connect(this, &QFileDialog::currentChanged, this, &FolderBrowser::SelectionChanged,
          Qt::QueuedConnection);
  connect(this, &QFileDialog::directoryEntered, this, &FolderBrowser::SelectionChanged,
          Qt::QueuedConnection);
  const QString initial = QString::fromStdString(request_.InitialFolder);
  const QString start =
      !initial.isEmpty() && QFileInfo(initial).isDir() ? initial : QDir::homePath();
  setDirectory(start);
  SelectionChanged(start);
}

QString FolderBrowser::SideBarText(int row) const {
  if (row >= 1 && row <= placeLabels_.size())
    return placeLabels_[row - 1];
  auto *sidebar = findChild<QListView *>(QStringLiteral("sidebar"));
  return sidebar ? sidebar->model()->index(row, 0).data().toString() : QString();
}

QString FolderBrowser::PlaceLabel(const QString &folder) {
  const QStringList parts = WithoutSeparator(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.size() < 2)
    return parts.isEmpty() ? folder : parts.last();
  return parts[parts.size() - 2] + QLatin1Char('/') + parts.last();
}

QString FolderBrowser::StatusLine(const QString &path) {
  return path.size() > StatusLength ? path.left(StatusLength) + QStringLiteral("...") : path;
}

QString FolderBrowser::WithSeparator(const QString &folder) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
    return folder;
  return folder + QLatin1Char('/');
}

std::string FolderBrowser::Refusal(const QString &folder) const {
  return request_.Refusal ? request_.Refusal(WithSeparator(folder).toStdString()) : std::string();
}

bool FolderBrowser::Acceptable(const QString &folder) const {
  if (!Refusal(folder).empty())
    return false;
  if (request_.RequiredFile.empty())
    return QFileInfo(folder).isDir();
  // Letter case aside, as the install itself looks for the file.
  PosixFileSystem files;
  return files.FileExists(WithSeparator(folder).toStdString() + request_.RequiredFile);
}

void FolderBrowser::SelectionChanged(const QString &folder) {
  if (folder.isEmpty())
    return;
  selected_ = WithSeparator(folder);
  status_->setText(StatusLine(selected_));
  if (owner_)
    owner_->window()->setWindowTitle(selected_);
  UpdateOk();
}

void FolderBrowser::UpdateOk() {
  const bool acceptable = Acceptable(selected_);
  QString reason = QString::fromStdString(Refusal(selected_));
  if (!acceptable && reason.isEmpty() && !request_.RequiredFile.empty()) {
    reason = QString::fromStdString(request_.LacksRequiredText.empty()
                                        ? "this folder holds no " + request_.RequiredFile
                                        : request_.LacksRequiredText);
    // A found folder that cannot be chosen says why in its own words.
    const QString selected = WithoutSeparator(selected_);
    for (const FolderRequest::Place &place : request_.Places)
      if (!place.Note.empty() && WithoutSeparator(QString::fromStdString(place.Folder)) == selected)
        reason = QString::fromStdString(place.Note);
  }
  reason_->setText(reason);
  reason_->setVisible(!reason.isEmpty());
  auto *buttons = findChild<QDialogButtonBox *>();
  if (!buttons)
    return;
  for (QAbstractButton *button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
      button->setEnabled(acceptable);
}

void FolderBrowser::accept() {
  // Typed paths and double clicks reach here too, whatever the button says.
  const QStringList chosen = selectedFiles();
  if (!chosen.isEmpty())
    selected_ = WithSeparator(chosen.first());
  if (!Acceptable(selected_)) {
    UpdateOk();
    return;
  }
  QFileDialog::accept();
}

std::optional<std::string> FolderBrowser::Browse(QWidget *owner, const FolderRequest &request) {
  const QString caption = owner ? owner->window()->windowTitle() : QString();
  FolderBrowser dialog(owner, request);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // The caption follows the selection only while the dialog is open.
  if (owner)
    owner->window()->setWindowTitle(caption);
  if (!chosen)
    return std::nullopt;
  return dialog.Selected().toStdString();
}

} // namespace kindrel
