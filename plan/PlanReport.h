#pragma once

#include "InstallPlan.h"

#include <string>

namespace kindrel {

// The plan as people read it, and as scripts read it (JSON; its fields are
// described in the README).
class PlanReport {
public:
  static std::string Text(const InstallPlan &plan);
  static std::string Json(const InstallPlan &plan);
};

} // namespace kindrel
