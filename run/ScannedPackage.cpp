/*
 * Keeps a manager that only reads a file. Load points the manager at a path and reads its info
 * records. Steps then scans the step records and turns their offsets into spans.
 */
#include "ScannedPackage.h"

namespace kindrel {

ScannedPackage::ScannedPackage(FileSystem &files, Dialogs &dialogs)
    : manager_(files, dialogs), actions_(manager_) {
  // Read, never run: the file stays whatever it is.
  manager_.SelfDelete = false;
}

bool ScannedPackage::Load(const std::string &path) {
  manager_.FileName = path;
  return manager_.LoadData();
}

std::vector<ScannedPackage::Step> ScannedPackage::Steps() {
  int64_t wholeEnd = 0;
  const std::vector<PackageReader::FoundRecord> found = manager_.ScanSteps(wholeEnd);
  std::vector<Step> steps;
  steps.reserve(found.size());
  // Each step ends where the next one begins, and the last ends at wholeEnd, the end of the last
  // whole record. For example, offsets 12 and 40 with wholeEnd 90 give the spans [12,40) and
  // [40,90).
  for (size_t i = 0; i < found.size(); ++i)
    steps.push_back({found[i].at, i + 1 < found.size() ? found[i + 1].at : wholeEnd, found[i].id});
  return steps;
}

} // namespace kindrel
