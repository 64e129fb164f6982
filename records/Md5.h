#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kindrel {

// The MD5 digest (RFC 1321) of a run of bytes. Here only to name registry
// keys, never to protect anything: computed in place, it spares a start of
// the window the loading and initialising of a crypto library for one
// short folder name.
std::array<uint8_t, 16> Md5(const uint8_t *data, size_t size);

} // namespace kindrel
