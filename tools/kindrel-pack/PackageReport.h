#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace kindrel {

// Reads an installer or uninstaller file and reports what it holds: the
// package offset, a summary taken from the info records, and every record
// with its ID, offset, counts, paths, sizes and fields (not file bytes).
//
// The report is a JSON object with the members "file", "file_size",
// "package_offset", "kind", "mode", "title", "id_mod", "id_game",
// "type_mod", "author", "uploader", "info_count", "info", "step_count",
// "steps", "warnings", "digest" ({"value", "value_offset", "holds"}, or null
// when the file carries none), "complete" and, when reading stopped early,
// "stopped": {"offset", "reason"}. Members that could not be read are left
// out. Offsets are file offsets. Damaged input never makes it fail: it stops
// where the data ends or makes no sense and says so.
class PackageReport {
public:
  static nlohmann::ordered_json Inspect(const std::string &path);
};

} // namespace kindrel
