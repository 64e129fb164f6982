#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>

namespace kindrel {

// Turns the UI thread's event loop until done() holds, so that work the
// workers hand to the UI thread runs; gives up after a long while (a hang
// fails the test instead of stopping the run). Returns done().
inline bool WaitUntil(const std::function<bool()> &done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

} // namespace kindrel
