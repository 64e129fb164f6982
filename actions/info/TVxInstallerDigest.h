#pragma once

#include "engine/InstallerDigest.h"
#include "engine/TVxAction.h"

#include <cstdint>
#include <string>

namespace kindrel {

// "V9": the digest a file carries of itself (see InstallerDigest). Notes the
// value and where in the file it lies, for the check before the run's first
// change. An uninstaller keeps a record of its own, written as zeros: the
// install gives it the uninstaller's digest once the file is whole.
class TVxInstallerDigest : public TVxAction {
public:
  TVxInstallerDigest();

  void ReadData() override;
  uint32_t GetDataSize() override;
  void GetData(uint8_t *dest) override;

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
