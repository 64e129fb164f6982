#pragma once

#include <cstdint>
#include <string>

namespace kindrel::ElfImage {

// Where the ELF program image at the start of the file ends: the furthest
// byte that its headers, segments or sections claim. 0 when the file does
// not begin with a 64-bit little-endian ELF image or cannot be read: then
// nothing is known about where the image ends.
uint64_t ImageEnd(const std::string &path);

} // namespace kindrel::ElfImage
