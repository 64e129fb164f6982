#include "UiDispatch.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kindrel {

namespace {

// Shared by the waiting worker and the queued call, whichever outlives the
// other.
struct Rendezvous {
  std::mutex mutex;
  std::condition_variable_any settled;
  bool abandoned = false; // the worker stopped waiting: fn must not run
  bool done = false;      // fn ran, or was dropped by the queue
  bool ran = false;
};

// Marks the call done however it ends, so a queue destroyed before running
// it does not leave the worker waiting.
class Settler {
public:
  explicit Settler(std::shared_ptr<Rendezvous> state) : state_(std::move(state)) {}
  Settler(const Settler &) = delete;
  Settler &operator=(const Settler &) = delete;
  ~Settler() {
    if (!state_)
      return;
    std::lock_guard lock(state_->mutex);
    state_->done = true;
    state_->settled.notify_all();
  }
  Rendezvous &State() { return *state_; }

private:
  std::shared_ptr<Rendezvous> state_;
};

} // namespace

bool UiDispatch::RunAndWait(std::function<void()> fn, std::stop_token stop) {
  if (OnUiThread()) {
    fn();
    return true;
  }
  auto state = std::make_shared<Rendezvous>();
  auto settler = std::make_shared<Settler>(state);
  Post([settler, fn = std::move(fn)] {
    Rendezvous &shared = settler->State();
    {
      std::lock_guard lock(shared.mutex);
      if (shared.abandoned)
        return;
    }
    // Not under the lock: fn may itself wait for other threads.
    fn();
    std::lock_guard lock(shared.mutex);
    shared.ran = true;
  });
  settler.reset();
  std::unique_lock lock(state->mutex);
  state->settled.wait(lock, stop, [&] { return state->done; });
  if (!state->done) {
    state->abandoned = true;
    return false;
  }
  return state->ran;
}

} // namespace kindrel
