#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

namespace kindrel {

// Writes a PackageInspector report as readable text: the summary, then each
// record with its fields, warnings, and where and why reading stopped.
class InspectPrinter {
public:
  static void Print(const nlohmann::ordered_json &report, std::ostream &out);
};

} // namespace kindrel
