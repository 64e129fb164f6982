// The yardstick of the start-up benchmark: a Qt window of the installer's
// size and nothing else, ending at its first paint as the installer does
// under KINDREL_QUIT_WHEN_SHOWN.
#include "controls/QuitOnFirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(1095, 601);
  kindrel::QuitOnFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return application.exec();
}
