// Handing work to the UI thread and waiting for it, over Qt's event queue.
#include "EventLoopWait.h"

#include "app/QtUiDispatch.h"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace kindrel {
namespace {

TEST(UiDispatchTest, AWorkersCallRunsOnTheUiThreadAndTheWorkerWaitsForIt) {
  QtUiDispatch dispatch;
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id ranOn;
  int seenAfterwards = 0;
  std::atomic<bool> returned{false};
  int value = 0;
  std::thread worker([&] {
    EXPECT_FALSE(dispatch.OnUiThread());
    EXPECT_TRUE(dispatch.RunAndWait([&] {
      ranOn = std::this_thread::get_id();
      value = 42;
    }));
    seenAfterwards = value;
    returned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(ranOn, ui);
  EXPECT_EQ(seenAfterwards, 42);

  // On the UI thread itself the call runs at once.
  EXPECT_TRUE(dispatch.OnUiThread());
  bool now = false;
  EXPECT_TRUE(dispatch.RunAndWait([&] { now = true; }));
  EXPECT_TRUE(now);
}

TEST(UiDispatchTest, AStopEndsTheWaitAndTheCallNeverRuns) {
  QtUiDispatch dispatch;
  std::stop_source stop;
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker(
      [&] { result = dispatch.RunAndWait([&] { ran = true; }, stop.get_token()) ? 1 : 0; });
  // The UI thread is busy elsewhere and stops the worker instead.
  stop.request_stop();
  worker.join();
  EXPECT_EQ(result, 0);
  // The call was queued before the wait: the UI thread meets it later.
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(ran);
}

// Tells when a call has been queued.
class WatchedDispatch : public QtUiDispatch {
public:
  using QtUiDispatch::QtUiDispatch;
  void Post(std::function<void()> fn) override {
    QtUiDispatch::Post(std::move(fn));
    posted = true;
  }
  std::atomic<bool> posted{false};
};

TEST(UiDispatchTest, ACallDroppedWithItsQueueEndsTheWait) {
  auto context = std::make_unique<QObject>();
  WatchedDispatch dispatch(context.get());
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker([&] { result = dispatch.RunAndWait([&] { ran = true; }) ? 1 : 0; });
  // The call is queued for the object; the object goes before it runs.
  while (!dispatch.posted)
    std::this_thread::yield();
  context.reset();
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
}

} // namespace
} // namespace kindrel
