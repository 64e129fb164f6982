#include "SizedInfoAction.h"

#include "engine/LittleEndian.h"

#include <algorithm>

namespace kindrel {

void SizedInfoAction::ReadData() {
  uint8_t size[4] = {};
  if (ReadInfo(size, 4) != 4)
    return;
  // Never trust a length beyond what the package still holds: a body cut
  // short is kept as far as it goes, and the package noted as damaged.
  const uint32_t wanted = LittleEndian::ReadU32(size);
  std::string payload(size_t(std::min<int64_t>(wanted, PackageRemaining())), '\0');
  const size_t got = ReadInfo(payload.data(), payload.size());
  payload.resize(got);
  if (got < wanted)
    FitsPackage(wanted, "size " + std::to_string(wanted));
  DataStream.Write(size, 4);
  DataStream.Write(payload.data(), payload.size());
  bodies.push_back(payload);
}

} // namespace kindrel
