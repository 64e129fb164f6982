#pragma once

#include "platform/UiDispatch.h"

#include <QObject>
#include <QPointer>

namespace kindrel {

// The UI thread is the thread of the object given (the application's by
// default); calls are queued to it as Qt events, so they run when its event
// loop turns. Calls still queued when that object, or the dispatch, goes
// are dropped.
class QtUiDispatch : public UiDispatch {
public:
  // On the UI thread. The object must live on it and outlive every worker.
  explicit QtUiDispatch(QObject *uiObject = nullptr);
  ~QtUiDispatch() override;
  QtUiDispatch(const QtUiDispatch &) = delete;
  QtUiDispatch &operator=(const QtUiDispatch &) = delete;

  void Post(std::function<void()> fn) override;
  bool OnUiThread() const override;

private:
  QObject *context_;
  // A child of the object: the calls queued to it go with it.
  QObject *receiver_;
  QPointer<QObject> alive_;
};

} // namespace kindrel
