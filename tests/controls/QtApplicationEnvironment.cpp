// Every test of widgets needs one QApplication; it lives for the whole run.

#ifdef KINDREL_APP_TESTS
// The program's own application object, whose event loop survives errors.
#include "app/KindrelApplication.h"
using TestApplication = kindrel::KindrelApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

#include <gtest/gtest.h>

namespace {

class QtApplicationEnvironment : public testing::Environment {
public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "kindrel_tests";
    static char *argv[] = {name, nullptr};
    app_ = new TestApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

private:
  QApplication *app_ = nullptr;
};

[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
