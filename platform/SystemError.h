#pragma once

#include <cstdint>

namespace kindrel {

// Windows system error codes as the engine reports them in its error boxes.
// The POSIX adapters map errno onto these once, in one place.
namespace SystemError {
constexpr uint32_t Success = 0;
constexpr uint32_t FileNotFound = 2;
constexpr uint32_t PathNotFound = 3;
constexpr uint32_t AccessDenied = 5;
constexpr uint32_t InvalidHandle = 6;
constexpr uint32_t GeneralFailure = 31;
constexpr uint32_t SharingViolation = 32;
constexpr uint32_t LockViolation = 33;
constexpr uint32_t HandleEof = 38;
constexpr uint32_t NotSupported = 50;
constexpr uint32_t FileExists = 80;
constexpr uint32_t InvalidParameter = 87;
constexpr uint32_t DiskFull = 112;
constexpr uint32_t InvalidName = 123;
constexpr uint32_t DirNotEmpty = 145;
constexpr uint32_t AlreadyExists = 183;
constexpr uint32_t FilenameTooLong = 206;
} // namespace SystemError

// The calling thread's last system error, as on Windows: every failing
// platform call sets it; successful calls leave it alone.
uint32_t LastSystemError();
void SetLastSystemError(uint32_t code);

// Maps an errno value to the Windows code above (others map to 31).
uint32_t SystemErrorFromErrno(int err);

} // namespace kindrel
