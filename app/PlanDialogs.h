#pragma once

#include "InstallPlan.h"

#include "platform/Dialogs.h"

#include <vector>

namespace kindrel {

// Takes the boxes of a dry run into the plan instead of showing them, and
// answers as an unattended run does.
class PlanDialogs : public Dialogs {
public:
  explicit PlanDialogs(std::vector<InstallPlan::Box> &boxes) : boxes_(boxes) {}
  MessageResult MessageBox(const std::string &caption, const std::string &text, MessageIcon icon,
                           MessageButtons buttons, bool taskModal) override;
  std::optional<std::string> BrowseForFolder(const std::string &caption,
                                             const std::string &initialFolder) override;

private:
  std::vector<InstallPlan::Box> &boxes_;
};

} // namespace kindrel
