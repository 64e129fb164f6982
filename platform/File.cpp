#include "File.h"

#include "SystemError.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kindrel {

size_t File::CopyFrom(File &source, size_t n) {
  // One buffer per thread: copies come chunk by chunk and must not allocate
  // each time.
  thread_local std::vector<uint8_t> buffer(0x100000);
  const uint32_t prior = LastSystemError();
  size_t done = 0;
  while (done < n) {
    const size_t want = std::min(buffer.size(), n - done);
    SetLastSystemError(SystemError::Success);
    const size_t got = source.Read(buffer.data(), want);
    if (got == 0) {
      if (LastSystemError() == SystemError::Success)
        SetLastSystemError(SystemError::HandleEof);
      return done;
    }
    const size_t put = Write(buffer.data(), got);
    done += put;
    if (put != got)
      return done;
  }
  SetLastSystemError(prior);
  return done;
}

} // namespace kindrel
