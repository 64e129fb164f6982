#pragma once

#include <QApplication>

#include <functional>
#include <string>

namespace kindrel {

// The program's application object: an exception that reaches the event
// loop is shown to the user and the loop goes on, instead of ending the
// program in the middle of whatever it was doing.
class KindrelApplication : public QApplication {
public:
  KindrelApplication(int &argc, char **argv);

  // Shows what went wrong; an error box unless a test says otherwise.
  std::function<void(const std::string &what)> OnException;

  bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace kindrel
