#pragma once

#include "platform/Dialogs.h"

#include <cstdio>

namespace kindrel {

// Dialogs for unattended runs: every box is written to standard error as
// "caption: text" and answered with its first button; folders are never
// browsed.
class StderrDialogs : public Dialogs {
public:
  explicit StderrDialogs(std::FILE *out = stderr) : out_(out) {}

  MessageResult MessageBox(const std::string &caption, const std::string &text, MessageIcon icon,
                           MessageButtons buttons, bool taskModal) override;
  std::optional<std::string> BrowseForFolder(const std::string &caption,
                                             const std::string &initialFolder,
                                             const std::string &requiredFile) override;

private:
  std::FILE *out_;
};

} // namespace kindrel
