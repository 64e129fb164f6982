/*
 * Maps the platform-neutral message icons and button sets onto QMessageBox, runs the box modally
 * over the owner window, and maps the pressed button back to a MessageResult. Choosing a folder is
 * passed on to FolderBrowser with the same owner. BrowseForFolder only packs its three strings
 * into a FolderRequest, so both folder entry points share one path.
 */
#include "QtDialogs.h"

#include "FolderBrowser.h"

#include <QMessageBox>

namespace kindrel {

namespace {

// MessageIcon::None, and any value outside the listed cases, falls through to NoIcon.
QMessageBox::Icon IconOf(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::Error:
    return QMessageBox::Critical;
  case MessageIcon::Warning:
    return QMessageBox::Warning;
  case MessageIcon::Information:
    return QMessageBox::Information;
  case MessageIcon::Question:
    return QMessageBox::Question;
  case MessageIcon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

// MessageButtons::Ok, and any unlisted value, yields the single Ok button.
QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
  case MessageButtons::OkCancel:
    return QMessageBox::Ok | QMessageBox::Cancel;
  case MessageButtons::YesNo:
    return QMessageBox::Yes | QMessageBox::No;
  case MessageButtons::YesNoCancel:
    return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  case MessageButtons::RetryCancel:
    return QMessageBox::Retry | QMessageBox::Cancel;
  case MessageButtons::Ok:
    break;
  }
  return QMessageBox::Ok;
}

} // namespace

MessageResult QtDialogs::MessageBox(const std::string &caption, const std::string &text,
                                    MessageIcon icon, MessageButtons buttons, bool taskModal) {
  // owner_ is a QPointer, so an owner that has been destroyed reads as null; the box then has no
  // parent and is made application-modal below.
  QMessageBox box(IconOf(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  ButtonsOf(buttons), owner_);
  // A task-modal box blocks every window of the program, not just its owner.
  box.setWindowModality(taskModal || !owner_ ? Qt::ApplicationModal : Qt::WindowModal);
  // exec returns the pressed standard button; Ok and any other code map to MessageResult::Ok.
  switch (box.exec()) {
  case QMessageBox::Cancel:
    return MessageResult::Cancel;
  case QMessageBox::Yes:
    return MessageResult::Yes;
  case QMessageBox::No:
    return MessageResult::No;
  case QMessageBox::Retry:
    return MessageResult::Retry;
  default:
    return MessageResult::Ok;
  }
}

std::optional<std::string> QtDialogs::BrowseForFolder(const std::string &caption,
                                                      const std::string &initialFolder,
                                                      const std::string &requiredFile) {
  FolderRequest request;
  request.Caption = caption;
  request.InitialFolder = initialFolder;
  request.RequiredFile = requiredFile;
  return ChooseFolder(request);
}

std::optional<std::string> QtDialogs::ChooseFolder(const FolderRequest &request) {
  return FolderBrowser::Browse(owner_, request);
}

} // namespace kindrel
