#pragma once

// Data handed to another thread through Qt's queues (posted events, the
// thread pool): Qt orders the hand-off with its own locks, which
// ThreadSanitizer does not see when Qt is not built with it. The sender
// marks the object before it is queued, the receiver before it touches it,
// and ThreadSanitizer then sees the order Qt keeps. Nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#define KINDREL_TSAN_HAND_OFF 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KINDREL_TSAN_HAND_OFF 1
#endif
#endif

#ifdef KINDREL_TSAN_HAND_OFF
#include <sanitizer/tsan_interface.h>
#endif

namespace kindrel {

inline void HandOff([[maybe_unused]] const void *object) {
#ifdef KINDREL_TSAN_HAND_OFF
  __tsan_release(const_cast<void *>(object));
#endif
}

inline void TakeOver([[maybe_unused]] const void *object) {
#ifdef KINDREL_TSAN_HAND_OFF
  __tsan_acquire(const_cast<void *>(object));
#endif
}

} // namespace kindrel
