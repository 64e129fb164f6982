/*
 * Reads the digest record into a zeroed buffer and notes where in the package the value starts and
 * which file the manager had loaded; then publishes value and offset to the manager, and writes
 * back only zeros of the digest's size.
 */
#include "TVxInstallerDigest.h"

#include "engine/TVxActionManager.h"

#include <algorithm>

namespace kindrel {

TVxInstallerDigest::TVxInstallerDigest() {
  SetComponentID(std::string(1, InstallerDigest::RecordKind) +
                 std::to_string(InstallerDigest::RecordNumber));
}

void TVxInstallerDigest::ReadData() {
  value_.fill(0);
  valueAt_ = PackagePosition();
  file_ = ActionManager()->FileName;
  // A short read is noted by the manager, which then refuses the package.
  ReadInfo(value_.data(), value_.size());
  ActionManager()->CarriedDigestAt = valueAt_;
  ActionManager()->CarriedDigest = value_;
}

uint32_t TVxInstallerDigest::GetDataSize() {
  return InstallerDigest::Size;
}

void TVxInstallerDigest::GetData(uint8_t *dest) {
  std::fill_n(dest, InstallerDigest::Size, 0);
}

// Stays false until ReadData has run, and becomes false again once the manager loads a file under
// another name.
bool TVxInstallerDigest::Found() const {
  return valueAt_ >= 0 && ActionManager() && file_ == ActionManager()->FileName;
}

} // namespace kindrel
