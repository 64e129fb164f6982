#include "QtUiDispatch.h"

#include "platform/HandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace kindrel {

namespace {

QEvent::Type CallType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

// One call on its way to the UI thread: made by the worker, run or dropped
// (destroyed unrun) on the UI thread. It is the whole hand-off, so that the
// order Qt keeps is marked on it alone.
class CallEvent : public QEvent {
public:
  explicit CallEvent(std::function<void()> fn) : QEvent(CallType()), fn_(std::move(fn)) {}
  ~CallEvent() override { TakeOver(this); }
  void Run() { fn_(); }

private:
  std::function<void()> fn_;
};

class CallReceiver : public QObject {
public:
  using QObject::QObject;
  bool event(QEvent *event) override {
    // Before the event is read: it may be a call a worker made.
    TakeOver(event);
    if (event->type() != CallType())
      return QObject::event(event);
    static_cast<CallEvent *>(event)->Run();
    return true;
  }
};

} // namespace

QtUiDispatch::QtUiDispatch(QObject *uiObject)
    : context_(uiObject != nullptr ? uiObject : QCoreApplication::instance()),
      receiver_(new CallReceiver(context_)), alive_(receiver_) {
  CallType();
}

QtUiDispatch::~QtUiDispatch() {
  delete alive_.data();
}

void QtUiDispatch::Post(std::function<void()> fn) {
  auto *event = new CallEvent(std::move(fn));
  HandOff(event);
  QCoreApplication::postEvent(receiver_, event);
}

bool QtUiDispatch::OnUiThread() const {
  return QThread::currentThread() == context_->thread();
}

} // namespace kindrel
