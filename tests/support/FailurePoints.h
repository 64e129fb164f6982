#pragma once

#include "FaultFileSystem.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kindrel {

// One operation a counted run reached, to be made to fail in a rerun.
struct FailurePoint {
  FaultOp op;
  int k; // the k-th operation of its kind
  uint32_t code;

  // Arms a fresh file system: writes fail short (a full disk), the other
  // kinds with the code.
  void Arm(FaultFileSystem &faulty) const;
  std::string Name() const;
};

// Every operation of the given kinds that `counted` saw, once per code:
// the table a rollback test runs over.
std::vector<FailurePoint> FailurePoints(const FaultFileSystem &counted,
                                        const std::vector<std::pair<FaultOp, uint32_t>> &kinds);

} // namespace kindrel
