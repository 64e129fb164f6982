#pragma once

#include "engine/PackageBody.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kindrel::ImgTestBodies {

struct Item {
  std::string archive;
  std::string entry;
  std::string data; // install steps; a delete step stores only its size
};

// Archive step bodies built field by field: the count, then per item the
// 1024-byte archive path, the 100-byte entry name, the 32-bit data size and,
// in an install step, the data.
PackageBody Install(const std::vector<Item> &items);
PackageBody Delete(const std::vector<Item> &items);

} // namespace kindrel::ImgTestBodies
