#pragma once

#include "platform/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kindrel {

// The dialogs port as Qt message boxes and the folder browser, over the
// main window when there is one.
class QtDialogs : public Dialogs {
public:
  void Owner(QWidget *owner) { owner_ = owner; }

  MessageResult MessageBox(const std::string &caption, const std::string &text, MessageIcon icon,
                           MessageButtons buttons, bool taskModal) override;
  std::optional<std::string> BrowseForFolder(const std::string &caption,
                                             const std::string &initialFolder,
                                             const std::string &requiredFile) override;
  std::optional<std::string> ChooseFolder(const FolderRequest &request) override;

private:
  QPointer<QWidget> owner_;
};

} // namespace kindrel
