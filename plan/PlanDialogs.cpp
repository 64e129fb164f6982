/*
 * Records each box with the current step's label and answers Yes or Ok; folder browsing gives no
 * folder.
 */
#include "PlanDialogs.h"

namespace kindrel {

MessageResult PlanDialogs::MessageBox(const std::string &caption, const std::string &text,
                                      MessageIcon, MessageButtons buttons, bool) {
  // Copies the step label at the moment the box is shown, since step_ refers to the caller's
  // string.
  boxes_.push_back({caption, text, step_});
  // Yes for any yes/no button set, Ok for every other.
  return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
             ? MessageResult::Yes
             : MessageResult::Ok;
}

std::optional<std::string> PlanDialogs::BrowseForFolder(const std::string &, const std::string &,
                                                        const std::string &) {
  return std::nullopt;
}

} // namespace kindrel
