#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

// What a folder browser is asked to show.
struct FolderRequest {
  std::string Caption;
  // Where it opens; empty or missing: the home folder.
  std::string InitialFolder;
  // With it, only a folder holding this file can be chosen.
  std::string RequiredFile;
  // Why a folder without RequiredFile cannot be chosen, in the window's
  // language.
  std::string LacksRequiredText;
  struct Place {
    std::string Folder;
    // Why it cannot be chosen; empty when it can.
    std::string Note;
  };
  // Folders listed beside the tree for a quick choice (found game folders).
  std::vector<Place> Places;
  // Why a folder (with a trailing separator) cannot be chosen whatever it
  // holds, in the window's language; empty when it can. Asked first.
  std::function<std::string(const std::string &)> Refusal;
};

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
  // The same with places and reasons; a browser that shows neither takes
  // the three fields of the plain call.
  virtual std::optional<std::string> ChooseFolder(const FolderRequest &request) {
    return BrowseForFolder(request.Caption, request.InitialFolder, request.RequiredFile);
  }
};

} // namespace kindrel
