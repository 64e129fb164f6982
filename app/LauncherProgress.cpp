/*
 * Sends the Unity launcher-entry Update signal on the session bus, carrying the desktop entry and
 * the progress map.
 */
#include "LauncherProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>

namespace kindrel {

QVariantMap LauncherProgress::Properties(int64_t completed, int64_t total) {
  // Thirty of 120 gives 0.25, shown; 120 of 120 or a zero total hides the bar. Completed is
  // clamped to keep the fraction within 0 to 1.
  const bool running = total > 0 && completed < total;
  const double fraction =
      total > 0 ? double(std::clamp<int64_t>(completed, 0, total)) / double(total) : 0.0;
  return {{QStringLiteral("progress"), fraction}, {QStringLiteral("progress-visible"), running}};
}

void LauncherProgress::SetTaskbarProgress(int64_t completed, int64_t total) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return;
  QDBusMessage update = QDBusMessage::createSignal(
      QStringLiteral("/com/canonical/unity/launcherentry/kindrel"),
      QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
  update << QString::fromLatin1(AppUri) << Properties(completed, total);
  bus.send(update);
}

} // namespace kindrel
