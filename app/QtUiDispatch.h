#pragma once

#include "platform/UiDispatch.h"

#include <QObject>

namespace kindrel {

// The UI thread is the thread of the object given (the application's by
// default); calls are queued to it as Qt events, so they run when its event
// loop turns. Calls still queued when that object goes are dropped.
class QtUiDispatch : public UiDispatch {
public:
  // The object must live on the UI thread and outlive every worker.
  explicit QtUiDispatch(QObject *uiObject = nullptr);

  void Post(std::function<void()> fn) override;
  bool OnUiThread() const override;

private:
  QObject *context_;
};

} // namespace kindrel
