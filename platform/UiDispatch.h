#pragma once

#include <functional>
#include <stop_token>

namespace kindrel {

// The UI thread dispatch port: how a worker thread has the UI thread run
// something for it.
class UiDispatch {
public:
  virtual ~UiDispatch() = default;

  // Queues fn to run on the UI thread and returns at once. A queue that is
  // torn down destroys fn without running it.
  virtual void Post(std::function<void()> fn) = 0;
  virtual bool OnUiThread() const = 0;

  // Runs fn on the UI thread and returns when it has run; on the UI thread
  // itself fn runs at once. The wait also ends when stop is requested (fn is
  // then never run) or the queue drops fn. True when fn ran.
  bool RunAndWait(std::function<void()> fn, std::stop_token stop = {});
};

} // namespace kindrel
