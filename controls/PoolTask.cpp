#include "PoolTask.h"

#include "platform/HandOff.h"

#include <QRunnable>
#include <QThreadPool>

namespace kindrel {

namespace {

class PoolTask : public QRunnable {
public:
  explicit PoolTask(std::function<void()> task) : task_(std::move(task)) { setAutoDelete(true); }
  // Also when the pool drops the task unrun.
  ~PoolTask() override { TakeOver(this); }
  void run() override {
    TakeOver(this);
    task_();
  }

private:
  std::function<void()> task_;
};

} // namespace

void StartOnPool(std::function<void()> task) {
  auto *runnable = new PoolTask(std::move(task));
  HandOff(runnable);
  // The shared pool: its threads, and the memory they have used, serve
  // every decode.
  QThreadPool::globalInstance()->start(runnable);
}

} // namespace kindrel
