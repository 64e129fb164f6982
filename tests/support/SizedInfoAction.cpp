#include "SizedInfoAction.h"

#include "engine/LittleEndian.h"
#include "engine/TVxActionManager.h"

#include <algorithm>

namespace kindrel {

void SizedInfoAction::ReadData() {
  TVxActionManager &manager = *ActionManager();
  uint8_t size[4] = {};
  if (manager.ReadPackage(size, 4) != 4)
    return;
  // Never trust a length beyond what the package still holds.
  const uint32_t wanted = LittleEndian::ReadU32(size);
  std::string payload(size_t(std::min<int64_t>(wanted, manager.PackageRemaining())), '\0');
  const size_t got = manager.ReadPackage(payload.data(), payload.size());
  payload.resize(got);
  if (got < wanted)
    manager.PackageShortRead = true;
  DataStream.Write(size, 4);
  DataStream.Write(payload.data(), payload.size());
  bodies.push_back(payload);
}

} // namespace kindrel
