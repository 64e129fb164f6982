#include "FolderBrowser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

namespace kindrel {

FolderBrowser::FolderBrowser(QWidget *owner, const QString &title, const QString &initialFolder,
                             const QString &requiredFile)
    : QFileDialog(owner, title), owner_(owner), requiredFile_(requiredFile),
      status_(new QLabel(this)) {
  // Qt's own dialog: the status line and the OK rule need its widgets.
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::ShowDirsOnly);
  setFileMode(QFileDialog::Directory);
  if (auto *grid = qobject_cast<QGridLayout *>(layout()))
    grid->addWidget(status_, grid->rowCount(), 0, 1, grid->columnCount());
  // Queued: the dialog sets its OK button on the same change first.
  connect(this, &QFileDialog::currentChanged, this, &FolderBrowser::SelectionChanged,
          Qt::QueuedConnection);
  connect(this, &QFileDialog::directoryEntered, this, &FolderBrowser::SelectionChanged,
          Qt::QueuedConnection);
  if (!initialFolder.isEmpty())
    setDirectory(initialFolder);
  SelectionChanged(initialFolder.isEmpty() ? directory().absolutePath() : initialFolder);
}

QString FolderBrowser::StatusLine(const QString &path) {
  return path.size() > StatusLength ? path.left(StatusLength) + QStringLiteral("...") : path;
}

QString FolderBrowser::WithSeparator(const QString &folder) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
    return folder;
  return folder + QLatin1Char('/');
}

bool FolderBrowser::Acceptable(const QString &folder) const {
  if (requiredFile_.isEmpty())
    return QFileInfo(folder).isDir();
  // Letter case aside, as the install itself looks for the file.
  return !QDir(folder).entryList({requiredFile_}, QDir::Files).isEmpty();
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
  auto *buttons = findChild<QDialogButtonBox *>();
  if (!buttons)
    return;
  for (QAbstractButton *button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
      button->setEnabled(Acceptable(selected_));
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

std::optional<std::string> FolderBrowser::Browse(QWidget *owner, const std::string &title,
                                                 const std::string &initialFolder,
                                                 const std::string &requiredFile) {
  const QString caption = owner ? owner->window()->windowTitle() : QString();
  FolderBrowser dialog(owner, QString::fromStdString(title), QString::fromStdString(initialFolder),
                       QString::fromStdString(requiredFile));
  const bool chosen = dialog.exec() == QDialog::Accepted;
  // The caption follows the selection only while the dialog is open.
  if (owner)
    owner->window()->setWindowTitle(caption);
  if (!chosen)
    return std::nullopt;
  return dialog.Selected().toStdString();
}

} // namespace kindrel
