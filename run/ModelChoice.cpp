/*
 * Applies a command-line vehicle choice to a model-replacement action and lists the vehicles it
 * offers. Apply returns an empty string on success and an error text otherwise, while Listing
 * marks the vehicle selected now.
 */
#include "ModelChoice.h"

#include "actions/info/TVxReplaseModel.h"

#include <cstdio>

namespace kindrel {

std::string ModelChoice::Apply(TVxReplaseModel &action, const std::string &id) {
  if (!action.OffersChoice())
    return "--model " + id + ": this file offers no choice of vehicle";
  // At most ten digits, then checked against UINT32_MAX, so "4294967296" is refused without stoull
  // overflowing.
  const bool digits =
      !id.empty() && id.size() <= 10 && id.find_first_not_of("0123456789") == std::string::npos;
  const unsigned long long number = digits ? std::stoull(id) : 0;
  if (!digits || number > UINT32_MAX || !action.Choose(uint32_t(number))) {
    std::string ids;
    for (const TVxReplaseModel::Model &model : action.Models())
      ids += (ids.empty() ? "" : ", ") + std::to_string(model.Id);
    return "--model " + id + ": no such vehicle; this installer offers " + ids;
  }
  return {};
}

std::string ModelChoice::Listing(const TVxReplaseModel &action) {
  std::string text;
  for (const TVxReplaseModel::Model &model : action.Models()) {
    char line[64];
    // The id is right-aligned in six columns between two-space margins: 415 gives two spaces, "
    // 415", then two spaces before the name.
    std::snprintf(line, sizeof line, "  %6u  ", model.Id);
    text += line + action.ModelName(model) +
            (model.Id == action.SelectedModel ? "  (chosen unless --model says otherwise)" : "") +
            "\n";
  }
  return text;
}

} // namespace kindrel
