#pragma once

#include <QVariantMap>

#include <cstdint>

namespace kindrel {

// The run's progress on the program's taskbar or dock entry, as the
// freedesktop launcher-entry signal on the session bus tells it. Without a
// session bus nothing is shown and nothing fails.
class LauncherProgress {
public:
  // The desktop entry the taskbar knows the program by.
  static constexpr const char *AppUri = "application://kindrel.desktop";

  void SetTaskbarProgress(int64_t completed, int64_t total);

  // What the signal carries: the fraction done, shown while the run is
  // neither unstarted nor complete.
  static QVariantMap Properties(int64_t completed, int64_t total);
};

} // namespace kindrel
