#pragma once

#include <nlohmann/json.hpp>

#include <ostream>

namespace kindrel {

// Writes a PackageReport report as readable text: the summary, then each
// record with its fields, warnings, and where and why reading stopped.
class ReportPrinter {
public:
  static void Print(const nlohmann::ordered_json &report, std::ostream &out);
};

} // namespace kindrel
