#pragma once

#include "engine/InstallerDigest.h"
#include "engine/TVxAction.h"

#include <cstdint>
#include <string>

namespace kindrel {

// "V9": the digest an installer carries of itself (see InstallerDigest).
// Notes the value and where in the file it lies, for the check before the
// install's first change. It is not kept in the uninstaller: an uninstaller
// is another file, written by the install itself.
class TVxInstallerDigest : public TVxAction {
public:
  TVxInstallerDigest();

  void ReadData() override;

  // Whether the file the manager loaded last carries a digest.
  bool Found() const;
  const InstallerDigest::Value &Value() const { return value_; }
  // The file offset of the value's first byte.
  int64_t ValueAt() const { return valueAt_; }

private:
  InstallerDigest::Value value_{};
  int64_t valueAt_ = -1;
  // The file it was read from: a later load of another file (a rollback
  // loads the uninstaller) does not carry it.
  std::string file_;
};

} // namespace kindrel
