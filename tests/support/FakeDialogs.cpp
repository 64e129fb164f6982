/*
 * Records each dialog in the order asked and answers from what the test set beforehand: boxes take
 * the queued answers, folder browsers all return browseAnswer.
 */
#include "FakeDialogs.h"

namespace kindrel {

MessageResult FakeDialogs::MessageBox(const std::string &caption, const std::string &text,
                                      MessageIcon icon, MessageButtons buttons, bool taskModal) {
  boxes.push_back({caption, text, icon, buttons, taskModal});
  // An empty queue gives defaultAnswer to every further box.
  if (answers.empty()) {
    return defaultAnswer;
  }
  const MessageResult answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> FakeDialogs::BrowseForFolder(const std::string &caption,
                                                        const std::string &initialFolder,
                                                        const std::string &requiredFile) {
  // The plain browser has no missing-file text or places, so those stay empty.
  browsers.push_back({caption, initialFolder, requiredFile, {}, {}});
  return browseAnswer;
}

std::optional<std::string> FakeDialogs::ChooseFolder(const FolderRequest &request) {
  browsers.push_back({request.Caption, request.InitialFolder, request.RequiredFile,
                      request.LacksRequiredText, request.Places});
  return browseAnswer;
}

} // namespace kindrel
