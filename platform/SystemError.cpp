/*
 * Keeps the last system error per thread and maps POSIX errno values onto the Windows codes the
 * engine reports, so adapters translate in one place.
 */
#include "SystemError.h"

#include <cerrno>

namespace kindrel {

namespace {
// Each thread sees only its own value, starting at 0.
thread_local uint32_t lastError = SystemError::Success;
} // namespace

uint32_t LastSystemError() {
  return lastError;
}

void SetLastSystemError(uint32_t code) {
  lastError = code;
}

uint32_t SystemErrorFromErrno(int err) {
  switch (err) {
  case 0:
    return SystemError::Success;
  case ENOENT:
    return SystemError::FileNotFound;
  case ENOTDIR:
    return SystemError::PathNotFound;
  case EACCES:
  case EPERM:
  case EROFS:
  // Opening a folder as a file is refused this way on Windows too.
  case EISDIR:
    return SystemError::AccessDenied;
  case EBADF:
    return SystemError::InvalidHandle;
  case EBUSY:
  case ETXTBSY:
    return SystemError::SharingViolation;
  case EEXIST:
    return SystemError::FileExists;
  case EINVAL:
    return SystemError::InvalidParameter;
  case ENOSPC:
  case EDQUOT:
    return SystemError::DiskFull;
  case ENOTEMPTY:
    return SystemError::DirNotEmpty;
  case ENAMETOOLONG:
    return SystemError::FilenameTooLong;
  // Any errno not listed above, EIO for one, becomes 31.
  default:
    return SystemError::GeneralFailure;
  }
}

} // namespace kindrel
