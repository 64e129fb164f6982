/*
 * Turns a counted run into one failure point per counted operation and code, and arms a point on a
 * fresh FaultFileSystem; Name labels it in test messages.
 */
#include "FailurePoints.h"

namespace kindrel {

void FailurePoint::Arm(FaultFileSystem &faulty) const {
  // Writes ignore code: ShortWriteAt always uses the disk-full error.
  if (op == FaultOp::Write)
    faulty.ShortWriteAt(k);
  else
    faulty.FailAt(op, k, code);
}

std::string FailurePoint::Name() const {
  // Indexed by the enum's value, so this order must match FaultOp's.
  static const char *const names[] = {"open", "create", "read", "write", "delete", "replace"};
  return std::string(names[static_cast<size_t>(op)]) + " #" + std::to_string(k) + " code " +
         std::to_string(code);
}

std::vector<FailurePoint> FailurePoints(const FaultFileSystem &counted,
                                        const std::vector<std::pair<FaultOp, uint32_t>> &kinds) {
  std::vector<FailurePoint> points;
  // For example, Open counted 3 times with two codes gives 6 points; a kind counted 0 times gives
  // none.
  for (const auto &[op, code] : kinds)
    for (int k = 1; k <= counted.Count(op); ++k)
      points.push_back({op, k, code});
  return points;
}

} // namespace kindrel
