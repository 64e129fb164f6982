#pragma once

#include "InstallPlan.h"

#include "platform/Dialogs.h"

#include <vector>

namespace kindrel {

// Takes the boxes of a dry run into the plan instead of showing them, and
// answers as an unattended run does.
class PlanDialogs : public Dialogs {
public:
  // step: the label of the step running now, kept up to date by the caller.
  PlanDialogs(std::vector<InstallPlan::Box> &boxes, const std::string &step)
      : boxes_(boxes), step_(step) {}
  MessageResult MessageBox(const std::string &caption, const std::string &text, MessageIcon icon,
                           MessageButtons buttons, bool taskModal) override;
  std::optional<std::string> BrowseForFolder(const std::string &caption,
                                             const std::string &initialFolder,
                                             const std::string &requiredFile) override;

private:
  std::vector<InstallPlan::Box> &boxes_;
  const std::string &step_;
};

} // namespace kindrel
