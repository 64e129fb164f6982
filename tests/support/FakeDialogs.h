#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

struct ShownMessageBox {
  std::string caption;
  std::string text;
  MessageIcon icon;
  MessageButtons buttons;
  bool taskModal;
};

struct ShownFolderBrowser {
  std::string caption;
  std::string initialFolder;
  std::string requiredFile;
  // Given with a FolderRequest only.
  std::string lacksRequiredText;
  std::vector<FolderRequest::Place> places;
};

// Dialogs for tests: records every box and every folder browser in the order
// shown, and answers from scripts a test fills in beforehand.
class FakeDialogs : public Dialogs {
public:
  std::vector<ShownMessageBox> boxes;
  // Each box takes the front answer; with none left it gets defaultAnswer.
  std::deque<MessageResult> answers;
  MessageResult defaultAnswer = MessageResult::Ok;

  std::vector<ShownFolderBrowser> browsers;
  // What every folder browser answers (nothing: the user cancelled).
  std::optional<std::string> browseAnswer;

  MessageResult MessageBox(const std::string &caption, const std::string &text, MessageIcon icon,
                           MessageButtons buttons, bool taskModal) override;
  std::optional<std::string> BrowseForFolder(const std::string &caption,
                                             const std::string &initialFolder,
                                             const std::string &requiredFile) override;
  std::optional<std::string> ChooseFolder(const FolderRequest &request) override;
};

} // namespace kindrel
