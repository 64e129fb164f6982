#pragma once

#include <optional>
#include <string>

namespace kindrel {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

// The dialogs port: the only way the engine and the actions talk to the user.
// Implementations block until the user answers.
class Dialogs {
public:
  virtual ~Dialogs() = default;

  virtual MessageResult MessageBox(const std::string &caption, const std::string &text,
                                   MessageIcon icon, MessageButtons buttons, bool taskModal) = 0;
  // The chosen folder, or nothing when the user cancelled. With a
  // requiredFile, only a folder holding that file can be chosen.
  virtual std::optional<std::string> BrowseForFolder(const std::string &caption,
                                                     const std::string &initialFolder,
                                                     const std::string &requiredFile) = 0;
};

} // namespace kindrel
