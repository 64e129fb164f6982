#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace kindrel {

// Ends the program once the window it watches has painted for the first
// time: the start-up benchmark times a start up to that moment.
class QuitOnFirstPaint : public QObject {
protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                Qt::QueuedConnection);
    return false;
  }
};

} // namespace kindrel
