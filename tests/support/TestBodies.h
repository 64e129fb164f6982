#pragma once

#include "engine/PackageBody.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kindrel::TestBodies {

// Record bodies built field by field for tests.

// N1: count, then per file a 1024-byte path, a 32-bit size and the bytes.
PackageBody Copy(const std::vector<std::pair<std::string, std::string>> &files);
// N2: count, then 1024-byte paths.
PackageBody Delete(const std::vector<std::string> &paths);
// V1: mode (1 installer, 2 uninstaller), ids, default path, title, description.
PackageBody ModDescription(uint8_t mode, const std::string &title,
                           const std::string &description = {}, const std::string &defaultPath = {},
                           uint32_t idMod = 9494, uint32_t idGame = 2);

} // namespace kindrel::TestBodies
