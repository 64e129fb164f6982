/*
 * Routes an exception thrown from any event handler to OnException, which by default shows a
 * critical box over the active window.
 */
#include "KindrelApplication.h"

#include <QMessageBox>

#include <exception>

namespace kindrel {

KindrelApplication::KindrelApplication(int &argc, char **argv) : QApplication(argc, argv) {
  OnException = [](const std::string &what) {
    QMessageBox::critical(activeWindow(), applicationName(), QString::fromStdString(what));
  };
}

bool KindrelApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &error) {
    OnException(error.what());
  } catch (...) {
    OnException("An unexpected error occurred.");
  }
  // After an exception, the event counts as not handled.
  return false;
}

} // namespace kindrel
