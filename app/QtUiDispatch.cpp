#include "QtUiDispatch.h"

#include <QCoreApplication>
#include <QThread>

namespace kindrel {

QtUiDispatch::QtUiDispatch(QObject *uiObject)
    : context_(uiObject != nullptr ? uiObject : QCoreApplication::instance()) {}

void QtUiDispatch::Post(std::function<void()> fn) {
  QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
}

bool QtUiDispatch::OnUiThread() const {
  return QThread::currentThread() == context_->thread();
}

} // namespace kindrel
